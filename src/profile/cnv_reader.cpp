// The .cnv reader. The header keys are found by the .HDR reader's own
// search, so a .cnv and a .HDR of the same cast give the same position. A
// file whose header names no bin averaging holds the deck unit's raw scans:
// they go through the raw-scan stage, and the loader gets its bins.
#include "profile/cnv_reader.h"

#include "profile/column_names.h"
#include "profile/instrument_readers.h"
#include "qc/profile_loader.h"
#include "qc/scan_bins.h"
#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "runtime/fixed_text.h"

namespace profsnd {

namespace {

constexpr std::size_t kColumnWidth = 11;
// Header lines are read up to this length (the XML lines of newer files are
// long; the lines wanted here are short).
constexpr std::size_t kHeaderLine = 1024;
// Data rows are read whole up to this length.
constexpr std::size_t kWholeRow = 1 << 16;

bool starts_with(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

std::string_view stripped(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return trimmed(s);
}

// The value of "# bad_flag = -9.990e-29", the file's missing-value marker.
std::optional<double> parse_bad_flag(std::string_view line) {
  if (!starts_with(line, "# bad_flag")) return std::nullopt;
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view value = stripped(line.substr(eq + 1));
  if (value.empty()) return std::nullopt;
  return read_f_field(value, 0);
}

// The column named "flag", -1 when there is none.
int find_flag_column(const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (trimmed(names[i]) == "flag") return static_cast<int>(i);
  return -1;
}

// The flag column's value marks a scan bad unless it reads as 0 (the maker's
// editing writes the bad-value flag there); a row cut short before it is
// marked too.
bool flag_marks_bad(const std::vector<std::string_view>& fields, int flag_column) {
  if (flag_column < 0) return false;
  const std::string_view text = fields[static_cast<std::size_t>(flag_column)];
  if (trimmed_length(text) == 0) return true;
  auto v = read_f_field(text, 0);
  return !v || *v != 0.0;
}

std::string decimals2(double v) {
  std::string text = format_f(v, 14, 2);
  return text.substr(text.find_first_not_of(' '));
}

// What the raw-scan stage did, for the operator: one record of the scans
// read and used, the greatest pressure and the bins, and the scans left out
// when there were any (in as many records as the screen's width needs).
void write_bin_summary(Run& run, const ScanBins& bins, char vertical_code) {
  const std::string unit = vertical_code == 'D' ? "dbar" : "m";
  std::string record = " Raw scans: " + std::to_string(bins.scans_read) + " read, " +
                       std::to_string(bins.scans_used) + " used, ";
  if (bins.scans_used > 0)
    record += std::string(vertical_code == 'D' ? "greatest pressure " : "greatest depth ") +
              decimals2(bins.greatest) + " " + unit + ", ";
  record += std::to_string(bins.levels.size()) + " bins of 1 " + unit;
  write_record(run.console(), record);

  const int after_bottom = bins.scans_read - bins.scans_used - bins.flagged - bins.bad_values -
                           bins.above_water - bins.impossible_temperature - bins.impossible_salinity;
  // The list is broken after a comma where a record would pass the 80th
  // column, so that the full screen never wraps it inside a word.
  constexpr std::size_t kWidth = 79;
  const std::string lead = " Left out: ";
  std::string left_out;
  auto part = [&](int count, const char* what) {
    if (count == 0) return;
    const std::string item = std::to_string(count) + " " + what;
    if (left_out.empty()) {
      left_out = lead + item;
    } else if (left_out.size() + 2 + item.size() > kWidth) {
      write_record(run.console(), left_out + ",");
      left_out = std::string(lead.size(), ' ') + item;
    } else {
      left_out += ", " + item;
    }
  };
  part(bins.flagged, "flagged");
  part(bins.bad_values, "with bad values");
  part(bins.above_water, "above the water");
  part(bins.impossible_temperature, "of impossible temperature");
  part(bins.impossible_salinity, "of impossible salinity");
  part(after_bottom, vertical_code == 'D' ? "after the greatest pressure" : "after the greatest depth");
  if (!left_out.empty()) write_record(run.console(), left_out);
}

void refuse(Run& run, const std::string& message, std::string_view reason) {
  write_record(run.console(), message);
  note_refusal(run, reason);
  run.header.status = 1;
}

}  // namespace

std::optional<CnvColumnName> parse_cnv_name_line(std::string_view line) {
  if (!starts_with(line, "# name ")) return std::nullopt;
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  auto index = read_i_field(stripped(line.substr(7, eq - 7)));
  if (!index || *index < 0 || *index > 999) return std::nullopt;
  std::string_view rest = line.substr(eq + 1);
  std::string_view short_name = stripped(rest.substr(0, rest.find(':')));
  if (short_name.empty()) return std::nullopt;
  return CnvColumnName{static_cast<int>(*index), std::string(short_name)};
}

void cnv_fields(std::string_view row, int column_count, std::vector<std::string_view>& fields) {
  fields.clear();
  for (int i = 0; i < column_count; ++i) {
    std::size_t start = static_cast<std::size_t>(i) * kColumnWidth;
    fields.push_back(start < row.size() ? row.substr(start, kColumnWidth) : std::string_view());
  }
}

void read_cnv_file(Run& run) {
  read_cnv_header(run);
  // As for the .HDR file: without a time for the cast it gets no report, so
  // its data are not loaded.
  if (run.header.status != 0) return;

  // The column table, up to the *END* line that closes the header.
  run.data_file.rewind();
  std::vector<std::string> names;
  std::optional<double> bad_flag;
  std::string line;
  bool header_ended = false;
  bool binned = false;
  while (run.data_file.read_line(line, kHeaderLine) == LineRead::ok) {
    if (starts_with(line, "*END*")) {
      header_ended = true;
      break;
    }
    if (starts_with(line, "# binavg_")) binned = true;
    if (auto name = parse_cnv_name_line(line)) {
      if (names.size() <= static_cast<std::size_t>(name->index))
        names.resize(static_cast<std::size_t>(name->index) + 1);
      names[static_cast<std::size_t>(name->index)] = name->short_name;
    } else if (auto flag = parse_bad_flag(line)) {
      bad_flag = flag;
    }
  }
  if (!header_ended) {
    refuse(run, " *** ERROR No *END* line after the header of: " +
                    run.header.input_name, "no *END* line after the header");
    return;
  }

  DataColumns columns = find_data_columns(names);
  if (std::string message = missing_column_message(columns, run.header.input_name);
      !message.empty()) {
    refuse(run, message, missing_column_reason(columns));
    return;
  }
  run.header.vertical_code = columns.vertical_code();
  run.instrument.temperature_scale = named_temperature_scale(columns);
  const int column_count = static_cast<int>(names.size());
  if (binned) {
    std::vector<std::string_view> fields;
    load_profile_levels(run, columns.temperature_only(), [&](std::string_view row) {
      cnv_fields(row, column_count, fields);
      return level_from_fields(columns, fields, bad_flag);
    });
    return;
  }

  const int flag_column = find_flag_column(names);
  std::vector<RawScan> scans;
  std::vector<std::string_view> fields;
  for (;;) {
    const LineRead r = run.data_file.read_line(line, kWholeRow);
    if (r == LineRead::end_of_file) break;
    // As in the loader: a read error leaves the cast unusable.
    if (r == LineRead::error) {
      run.header.status = 1;
      return;
    }
    if (trimmed_length(line) == 0) continue;
    cnv_fields(line, column_count, fields);
    scans.push_back(RawScan{level_from_fields(columns, fields, bad_flag),
                            flag_marks_bad(fields, flag_column)});
  }
  const ScanBins bins = bin_raw_scans(scans, columns.temperature_only());
  write_bin_summary(run, bins, run.header.vertical_code);
  load_profile_bins(run, columns.temperature_only(), bins.levels);
}

}  // namespace profsnd
