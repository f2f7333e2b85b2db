// The Sippican XCTD reader (.EDF): a header of labelled lines, then data
// rows of blank- or tab-separated numbers. Files with the values in the fixed
// columns from 20 on are read by those columns here; the MK21 export files,
// whose values follow the label's colon, are read by their labels
// (mk21_export_reader.cpp).
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "profile/edf_launch_date.h"
#include "profile/header_checks.h"
#include "profile/instrument_notes.h"
#include "profile/instrument_readers.h"
#include "profile/mk21_export_reader.h"
#include "profile/sippican_units.h"
#include "qc/profile_loader.h"
#include "runtime/edit_format.h"
#include "runtime/fixed_text.h"
#include "runtime/run_stop.h"

namespace profsnd {

namespace {

std::optional<long> field_at(const Run& run, int first, int last) {
  return read_i_field(run.line_buffer.view().substr(static_cast<std::size_t>(first - 1),
                                                    static_cast<std::size_t>(last - first + 1)));
}

// A date or time that does not read stops the run: going on would send a
// report with the date or time of another cast. A field of blanks alone is
// a number missing from the line: read is set false.
int date_field(const Run& run, int first, int last, const char* what, bool& read) {
  auto v = field_at(run, first, last);
  if (!v)
    fatal_stop(std::string("Conversion error in the ") + what + " line of " + run.data_file.name());
  if (trimmed(run.line_buffer.view().substr(static_cast<std::size_t>(first - 1),
                                            static_cast<std::size_t>(last - first + 1)))
          .empty())
    read = false;
  return static_cast<int>(*v);
}

bool digit_at(const Run& run, int column) {
  const char c = run.line_buffer.at(static_cast<std::size_t>(column));
  return c >= '0' && c <= '9';
}

// The numbers stand in their fields only: a digit in a separator column or
// after the last field is a number too many or one that runs past its
// field (a year 2004 read as 20), and makes the line a format error.
bool only_in_fields(const Run& run, std::initializer_list<int> separators, int last) {
  for (int column : separators)
    if (digit_at(run, column)) return false;
  for (int column = last + 1; column <= static_cast<int>(LineBuffer::size()); ++column)
    if (digit_at(run, column)) return false;
  return true;
}

}  // namespace

void read_sippican_header(Run& run) {
  StationHeader& h = run.header;
  h.vertical_code = 'M';
  const std::vector<DateEvidence> evidence = edf_date_evidence(run);

  read_header_line(run);
  if (is_labelled_header(run.line_buffer.view())) {
    read_mk21_export_header(run, evidence);
    return;
  }

  // Date of launch: mm?dd?yy in columns 20-27 (dd?mm?yy where the ship's
  // files put the day first), the year in two digits; time of launch hh?mm
  // in columns 20-24, with the seconds in 26-27 when column 25 is a colon.
  // Nothing else on these lines holds a digit.
  CastTime t;
  bool date_read = true, time_read = true;
  const std::string date_text(run.line_buffer.view().substr(19));
  const int first = date_field(run, 20, 21, "date of launch", date_read);
  const int second = date_field(run, 23, 24, "date of launch", date_read);
  t.year = date_field(run, 26, 27, "date of launch", date_read);
  date_read = date_read && only_in_fields(run, {22, 25}, 27);
  const LaunchDateChoice order = choose_launch_date(first, second, whole_year(t.year, false), true,
                                                    run.settings.edf_day_first, evidence);
  t.month = order.month;
  t.day = order.day;

  read_header_line(run);
  const std::string time_text(run.line_buffer.view().substr(19));
  t.hour = date_field(run, 20, 21, "time of launch", time_read);
  t.minute = date_field(run, 23, 24, "time of launch", time_read);
  if (run.line_buffer.at(25) == ':') t.second = date_field(run, 26, 27, "time of launch", time_read);
  time_read = time_read && only_in_fields(run, {22}, t.second < 0 ? 24 : 27);
  const HeaderItem date_item{"date of launch", date_text}, time_item{"time of launch", time_text};
  if (!date_read) header_item_format_error(run, date_item);
  if (!time_read) header_item_format_error(run, time_item);
  const bool time_ok = date_read && time_read && take_launch_date(run, order, trimmed(date_text)) &&
                       check_cast_time(run, t, date_item, time_item);
  if (time_ok) {
    store_cast_time(h, t);
    confirm_time_short(run);
  }

  // The drop number: the first line whose columns 20-23 read as a number
  // (blank columns give 0); labelled lines before it are passed over.
  for (;;) {
    read_header_line(run);
    if (auto v = field_at(run, 20, 23)) {
      run.config.drop_number() = static_cast<std::int16_t>(*v);
      run.drop_number = static_cast<int>(*v);
      break;
    }
  }

  float minutes = h.lat_minutes;
  read_header_line(run);
  parse_position(run, run.line_buffer.data() + 18, 62, "NS", 90, h.lat_degrees, minutes,
                 h.lat_hemisphere, h.status);
  store_minutes(minutes, h.lat_minutes, h.lat_minutes_read);

  minutes = h.lon_minutes;
  read_header_line(run);
  parse_position(run, run.line_buffer.data() + 18, 62, "WE", 180, h.lon_degrees, minutes,
                 h.lon_hemisphere, h.status);
  store_minutes(minutes, h.lon_minutes, h.lon_minutes_read);

  // The line after the longitude holds the probe's serial number (for the
  // BUFR message); the next is the probe type.
  read_header_line(run);
  note_serial_number(run.instrument, trimmed(run.line_buffer.view().substr(19)));
  read_header_line(run);
  const bool temperature_only = run.line_buffer.at(24) == 'T';
  run.instrument.probe = trimmed(run.line_buffer.view().substr(19, 4));

  // Up to eight more header lines: the units, and the first data row, which
  // begins with a tab. These files name no fields, so the units line alone
  // tells the units: its value from column 20 on is a word of the MK21
  // software, or the letter M or E in column 24.
  UnitsSources units;
  for (int i = 0; i < 8; ++i) {
    read_header_line(run);
    if (run.line_buffer.at(1) == '\t') break;
    if (run.line_buffer.view().substr(0, 13) == "Display Units" && units.units_line.empty()) {
      units.units_line = run.line_buffer.trimmed();
      std::string_view value = trimmed(run.line_buffer.view().substr(19));
      value.remove_prefix(std::min(value.size(), value.find_first_not_of(' ')));
      units.line_units = units_word(value);
      if (value.size() == 1 && run.line_buffer.at(24) == value[0])
        units.line_units = value == "M"   ? UnitSystem::metric
                           : value == "E" ? UnitSystem::english
                                          : UnitSystem::unknown;
    }
  }
  run.data_file.step_back();

  if (!time_ok) return refuse_cast(run);
  const std::optional<bool> metric = decide_units(run, units, run.data_file.name());
  if (!metric) return;
  load_profile_data(run, temperature_only, " \t", *metric);
}

}  // namespace profsnd
