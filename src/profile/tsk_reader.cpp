// The TSK digital XCTD reader: a comma-separated export whose short header
// comes in fixed line order (date and time, longitude, latitude, four more
// lines), followed by one level per line.
#include <optional>
#include <string>

#include "profile/header_checks.h"
#include "profile/instrument_notes.h"
#include "profile/instrument_readers.h"
#include "profile/tsk_record_reader.h"
#include "qc/profile_loader.h"
#include "runtime/edit_format.h"
#include "runtime/run_stop.h"

namespace profsnd {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One numeric field of the date and time line, columns first..last counted
// from 1. A field holding anything but digits and blanks (a letter, a sign,
// a tab) stops the run: a report must never go out with a date that was not
// read. A field of blanks alone is a number missing from the line: read
// is set false.
int date_field(Run& run, int first, int last, bool& read) {
  auto text = run.line_buffer.view().substr(static_cast<std::size_t>(first - 1),
                                            static_cast<std::size_t>(last - first + 1));
  auto value = text.find_first_not_of(" 0123456789") == std::string_view::npos
                   ? read_i_field(text)
                   : std::nullopt;
  if (!value)
    fatal_stop("Conversion error in the date and time line (\"" + std::string(text) + "\") of " +
               run.data_file.name());
  if (text.find_first_not_of(' ') == std::string_view::npos) read = false;
  return static_cast<int>(*value);
}

// A digit between the fields or after the time is a number that runs past
// its field ("13:055") or one too many: the line does not read as written.
// The time ends at the minute (column 24), or at the seconds when they
// follow as ":ss" (column 27).
bool only_in_fields(const Run& run, std::size_t time_end) {
  const std::string_view line = run.line_buffer.view();
  for (std::size_t column : {12u, 15u, 18u, 19u, 22u})
    if (is_digit(line[column - 1])) return false;
  return line.substr(time_end).find_first_of("0123456789") == std::string_view::npos;
}

// Seconds written after the minute as ":ss".
bool has_seconds(const Run& run) {
  const std::string_view line = run.line_buffer.view();
  return line[24] == ':' && is_digit(line[25]) && is_digit(line[26]);
}

}  // namespace

void read_tsk_header(Run& run) {
  // The MK-130/MK-150 files begin with a single header record instead.
  if (read_tsk_header_record(run)) return;
  StationHeader& h = run.header;

  // Date and time: yy?mm?dd??hh?mm from column 10; the year stays as
  // written (two digits) and the time is used as recorded. No other column
  // of the line holds a digit.
  read_header_line(run);
  const std::string line(run.line_buffer.trimmed());
  bool date_read = true, time_read = true;
  CastTime t;
  t.year = date_field(run, 10, 11, date_read);
  t.month = date_field(run, 13, 14, date_read);
  t.day = date_field(run, 16, 17, date_read);
  t.hour = date_field(run, 20, 21, time_read);
  t.minute = date_field(run, 23, 24, time_read);
  const bool seconds = has_seconds(run);
  if (seconds) t.second = date_field(run, 26, 27, time_read);
  time_read = time_read && only_in_fields(run, seconds ? 27 : 24);
  bool time_ok = false;
  if (!date_read || !time_read) {
    header_item_format_error(run, {"date and time line", line});
  } else if ((time_ok = check_cast_time(run, t, {"date", line}, {"time", line}))) {
    store_cast_time(h, t);
    confirm_time_short(run);
  }

  // Longitude comes before latitude; the whole line is the position text.
  float minutes = h.lon_minutes;
  read_header_line(run);
  parse_position(run, run.line_buffer.data(), 80, "WE", 180, h.lon_degrees, minutes,
                 h.lon_hemisphere, h.status);
  store_minutes(minutes, h.lon_minutes, h.lon_minutes_read);

  minutes = h.lat_minutes;
  read_header_line(run);
  parse_position(run, run.line_buffer.data(), 80, "NS", 90, h.lat_degrees, minutes,
                 h.lat_hemisphere, h.status);
  store_minutes(minutes, h.lat_minutes, h.lat_minutes_read);

  // Header lines 4 to 7, then the first data line, which the loader reads
  // again.
  for (int i = 0; i < 5; ++i) {
    read_header_line(run);
    note_tsk_instrument_line(run.instrument, run.line_buffer.view());
  }
  run.data_file.step_back();

  if (!time_ok) return refuse_cast(run);
  load_profile_data(run, false, ",", true);
}

}  // namespace profsnd
