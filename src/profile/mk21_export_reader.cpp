// Reading the Sippican MK21 export files by their labels. Each field is found
// by its label wherever it stands in the header, the value taken from after
// the colon; the data begin on the line after the column heading (older
// writers) or after the "// Data" line (newer ones, which name the columns
// in FieldN lines), so memo lines that begin with digits ("3847 Meters")
// never become levels.
#include "profile/mk21_export_reader.h"


#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <vector>

#include "profile/edf_launch_date.h"
#include "profile/header_checks.h"
#include "profile/instrument_notes.h"
#include "profile/sippican_units.h"
#include "qc/profile_loader.h"
#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "runtime/fixed_text.h"
#include "runtime/run_stop.h"

namespace profsnd {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_words(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool starts_with_word(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && same_words(text.substr(0, word.size()), word);
}

std::string_view strip(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Columns first..first+1 of the line hold one or two digits, a blank
// allowed on either side.
bool digit_pair(std::string_view line, std::size_t first) {
  char a = first <= line.size() ? line[first - 1] : ' ';
  char b = first + 1 <= line.size() ? line[first] : ' ';
  return (is_digit(a) && (is_digit(b) || b == ' ')) || (a == ' ' && is_digit(b));
}

bool non_digit_at(std::string_view line, std::size_t column) {
  return column > line.size() || !is_digit(line[column - 1]);
}

// Numbers separated by single characters of separators, nothing else.
std::optional<std::vector<int>> number_groups(std::string_view text, std::string_view separators) {
  std::vector<int> groups;
  std::size_t p = 0;
  for (;;) {
    std::size_t start = p;
    while (p < text.size() && is_digit(text[p])) ++p;
    if (p == start || p - start > 4) return std::nullopt;
    groups.push_back(std::stoi(std::string(text.substr(start, p - start))));
    if (p == text.size()) return groups;
    if (separators.find(text[p]) == std::string_view::npos) return std::nullopt;
    ++p;
  }
}

bool is_comment(std::string_view line) {
  return line.size() >= 2 && line[0] == '/' && line[1] == '/';
}

// "// Data" exactly (not "// Data Fields").
bool is_data_marker(std::string_view line) {
  return is_comment(line) && same_words(strip(line.substr(2)), "Data");
}

void echo(Run& run, std::string_view line) {
  echo_file_text(run, trimmed(line.substr(0, LineBuffer::size())));
}

// The position text of a label, given to the position check as the fixed
// columns 19-80 would be: 62 characters, blank padded.
void read_position(Run& run, std::string_view value, std::string_view letters, int limit,
                   std::int16_t& degrees, std::int16_t& stored_minutes, float& read_minutes,
                   char& hemisphere) {
  std::array<char, 62> text;
  text.fill(' ');
  for (std::size_t i = 0; i < value.size() && i < text.size(); ++i) text[i] = value[i];
  float minutes = stored_minutes;
  parse_position(run, text.data(), static_cast<int>(text.size()), letters, limit, degrees, minutes,
                 hemisphere, run.header.status);
  store_minutes(minutes, stored_minutes, read_minutes);
}

// The wanted fields of one data row. Every field counts, whether or not it
// holds a digit: a frame written in hexadecimal letters only ("ABCDEFAB")
// must not move the depth into the temperature's place. Tab-separated rows
// are split at every tab, so an empty field keeps its place; the others at
// runs of blanks. A field is read as the loader reads a delimited field (one
// implied decimal); a row whose wanted fields are missing, empty or do not
// convert is passed over.
std::optional<LevelValues> read_row(std::string_view row, const Mk21Columns& columns,
                                    bool temperature_only) {
  const char separator = row.find('\t') != std::string_view::npos ? '\t' : ' ';
  std::optional<double> value[3];
  int field = 0;
  // Blanks or a tab before the first number (the fixed-column files' rows
  // begin with a tab) are no field.
  for (std::size_t p = row.find_first_not_of(" \t"); p < row.size();) {
    if (separator == ' ' && row[p] == ' ') {
      ++p;
      continue;
    }
    std::size_t end = std::min(row.find(separator, p), row.size());
    std::string_view text = strip(row.substr(p, end - p));
    ++field;
    auto number = [&]() -> std::optional<double> {
      return text.empty() ? std::nullopt : read_f_field(text, 1);
    };
    if (field == columns.depth) value[0] = number();
    if (field == columns.temperature) value[1] = number();
    if (field == columns.salinity && !temperature_only) value[2] = number();
    p = end + 1;
  }
  if (!value[0] || !value[1] || (!temperature_only && !value[2])) return std::nullopt;
  return LevelValues{static_cast<float>(*value[0]), static_cast<float>(*value[1]),
                     temperature_only ? 0.0f : static_cast<float>(*value[2])};
}

}  // namespace

bool is_labelled_header(std::string_view first_line) {
  if (first_line.find(':') == std::string_view::npos) return false;
  bool fixed_date = digit_pair(first_line, 20) && non_digit_at(first_line, 22) &&
                    digit_pair(first_line, 23) && non_digit_at(first_line, 25) &&
                    digit_pair(first_line, 26) && non_digit_at(first_line, 28);
  return !fixed_date;
}

std::optional<HeaderLabel> split_label(std::string_view line) {
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || is_comment(line)) return std::nullopt;
  return HeaderLabel{std::string(strip(line.substr(0, colon))),
                     std::string(strip(line.substr(colon + 1)))};
}

void note_column(Mk21Columns& columns, int field, std::string_view name) {
  name = strip(name);
  if (starts_with_word(name, "Depth") && columns.depth == 0) {
    columns.depth = field;
    columns.depth_name = name;
  } else if (starts_with_word(name, "Temperature") && columns.temperature == 0) {
    columns.temperature = field;
    columns.temperature_name = name;
  } else if (starts_with_word(name, "Salinity") && columns.salinity == 0)
    columns.salinity = field;
}

std::optional<Mk21Columns> heading_columns(std::string_view line) {
  line = strip(line);
  if (line.find(':') != std::string_view::npos || is_comment(line)) return std::nullopt;
  Mk21Columns columns;
  int field = 0;
  std::size_t p = 0;
  for (;;) {
    std::size_t end = line.find(" - ", p);
    std::string_view name =
        strip(line.substr(p, end == std::string_view::npos ? line.npos : end - p));
    // Every column has a name; a memo line such as "Depth - 3847 m" is none.
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return std::nullopt;
    note_column(columns, ++field, name);
    if (end == std::string_view::npos) break;
    p = end + 3;
  }
  if (field < 2 || columns.depth == 0) return std::nullopt;
  return columns;
}

int field_number(std::string_view label) {
  if (!starts_with_word(label, "Field") || label.size() == 5 || label.size() > 8) return 0;
  for (char c : label.substr(5))
    if (!is_digit(c)) return 0;
  return std::stoi(std::string(label.substr(5)));
}

std::optional<LaunchDate> read_launch_date(std::string_view value) {
  auto g = number_groups(strip(value), "/-.");
  if (!g || g->size() != 3) return std::nullopt;
  const std::vector<int>& n = *g;
  LaunchDate d;
  std::string_view text = strip(value);
  if (text.find_first_not_of("0123456789") == 4) {  // yyyy/mm/dd
    d.year = n[0];
    d.first = n[1];
    d.second = n[2];
    d.four_digit_year = true;
    d.year_first = true;
  } else {
    d.first = n[0];
    d.second = n[1];
    d.year = n[2];
  }
  // A year written with more than two digits stands as written: 0023 is
  // no 2023, and 1955 stays 1955.
  if (text.size() - text.find_last_of("/-.") - 1 > 2) d.four_digit_year = true;
  d.year = whole_year(d.year, d.four_digit_year);
  return d;
}

std::optional<LaunchTime> read_launch_time(std::string_view value) {
  auto g = number_groups(strip(value), ":");
  if (!g || g->size() < 2 || g->size() > 3) return std::nullopt;
  return LaunchTime{(*g)[0], (*g)[1], g->size() == 3 ? (*g)[2] : -1};
}

void read_mk21_export_header(Run& run, std::span<const DateEvidence> evidence) {
  StationHeader& h = run.header;
  const std::string& file = run.data_file.name();
  bool have_date = false, have_time = false, have_drop = false;
  bool have_latitude = false, have_longitude = false;
  UnitsSources units;
  LaunchDate date;
  LaunchTime time;
  std::string date_text, time_text;
  bool time_ok = false;
  // Checked and confirmed once both lines are read, in either order.
  auto check_date_and_time = [&] {
    if (!have_date || !have_time) return;
    const LaunchDateChoice order =
        choose_launch_date(date.first, date.second, date.year, !date.year_first,
                           run.settings.edf_day_first, evidence);
    if (!take_launch_date(run, order, date_text)) return;
    const CastTime cast{date.year,   order.month, order.day, time.hour,
                        time.minute, time.second, true};
    time_ok = check_cast_time(run, cast, {"date of launch", date_text},
                              {"time of launch", time_text});
    if (!time_ok) return;
    store_cast_time(h, cast);
    confirm_time_short(run);
  };
  Mk21Columns named_fields;
  std::optional<Mk21Columns> columns;

  std::string line(run.line_buffer.trimmed());
  // These files are written by the MK21 deck unit's software.
  run.instrument.recorder = "MK21";
  for (bool first = true;; first = false) {
    if (!first) {
      LineRead r = run.data_file.read_line(line, 1024);
      if (r != LineRead::ok)
        fatal_stop((r == LineRead::end_of_file ? "End of file before the data rows of "
                                               : "Read error in the header of ") +
                   file);
      run.line_buffer = line;
      echo(run, line);
    }
    if (is_data_marker(line)) {
      columns = named_fields;
      break;
    }
    if (is_comment(line)) continue;
    if ((columns = heading_columns(line))) break;
    auto label = split_label(line);
    if (!label) continue;
    const std::string& name = label->label;
    const std::string& value = label->value;

    if (!have_date && same_words(name, "Date of Launch")) {
      auto d = read_launch_date(value);
      if (!d) fatal_stop("Conversion error in the date of launch (\"" + value + "\") of " + file);
      date = *d;
      date_text = value;
      have_date = true;
      check_date_and_time();
    } else if (!have_time && same_words(name, "Time of Launch")) {
      auto t = read_launch_time(value);
      if (!t) fatal_stop("Conversion error in the time of launch (\"" + value + "\") of " + file);
      time = *t;
      time_text = value;
      have_time = true;
      check_date_and_time();
    } else if (!have_drop &&
               (same_words(name, "Sequence #") || same_words(name, "Sequence Number"))) {
      // Like the fixed-column files, a value that does not read as a number
      // is passed over and the search goes on.
      auto v = read_i_field(value);
      if (v && *v >= 0 && *v <= 32767) {
        run.config.drop_number() = static_cast<std::int16_t>(*v);
        run.instrument.station = std::string(trimmed(value));
        run.drop_number = static_cast<int>(*v);
        have_drop = true;
      }
    } else if (!have_latitude && same_words(name, "Latitude")) {
      read_position(run, value, "NS", 90, h.lat_degrees, h.lat_minutes, h.lat_minutes_read,
                    h.lat_hemisphere);
      have_latitude = true;
    } else if (!have_longitude && same_words(name, "Longitude")) {
      read_position(run, value, "WE", 180, h.lon_degrees, h.lon_minutes, h.lon_minutes_read,
                    h.lon_hemisphere);
      have_longitude = true;
    } else if (units.units_line.empty() &&
               (same_words(name, "Display Units") || same_words(name, "Units"))) {
      units.units_line = line;
      units.line_units = units_word(value);
    } else if (same_words(name, "Serial #") || same_words(name, "Serial Number")) {
      note_serial_number(run.instrument, value);
    } else if (same_words(name, "Probe Type")) {
      run.instrument.probe = value;
    } else if (same_words(name, "Depth Coeff. 2")) {
      run.instrument.fall_rate_b = value;
    } else if (int field = field_number(name); field > 0) {
      note_column(named_fields, field, value);
    }
  }

  // A header without these fields would give a report with the date, time
  // or position of another cast.
  if (!have_date) fatal_stop("No date of launch in " + file);
  if (!have_time) fatal_stop("No time of launch in " + file);
  if (!have_drop) fatal_stop("No sequence number in " + file);

  if (!have_latitude)
    read_position(run, "", "NS", 90, h.lat_degrees, h.lat_minutes, h.lat_minutes_read,
                    h.lat_hemisphere);
  if (!have_longitude)
    read_position(run, "", "WE", 180, h.lon_degrees, h.lon_minutes, h.lon_minutes_read,
                    h.lon_hemisphere);

  if (!time_ok) return refuse_cast(run);

  // A sound-speed probe (XSV) has no temperature: nothing to report.
  const char* missing = columns->depth == 0         ? "depth"
                        : columns->temperature == 0 ? "temperature"
                                                    : nullptr;
  if (missing) {
    write_record(run.console(),
                 " *** ERROR No " + std::string(missing) + " column in Input File: " + file);
    note_refusal(run, "no " + std::string(missing) + " column");
    h.level_count = 0;
    h.status = 1;
    return;
  }

  units.depth_name = columns->depth_name;
  units.temperature_name = columns->temperature_name;
  const std::optional<bool> metric = decide_units(run, units, file);
  if (!metric) return;

  // Probes without a conductivity cell (T-4 ... T-11, Deep Blue, Fast Deep)
  // are told by the missing salinity column.
  const Mk21Columns named = *columns;
  const bool temperature_only = named.salinity == 0;
  load_profile_levels(
      run, temperature_only,
      [&](std::string_view row) { return read_row(row, named, temperature_only); }, *metric);
}

}  // namespace profsnd
