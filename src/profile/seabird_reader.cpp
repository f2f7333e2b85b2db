// The Sea-Bird CTD header: upload time, latitude, longitude and time zone,
// each key searched from the top of the open file, with the time moved to
// GMT when a time zone is given. A header without the upload time or with
// a position that fails its check sets status 1, so the cast gets no report.
// The pair's data file is opened and loaded by the main sequence.
#include <cstdint>
#include <string>

#include "profile/calendar.h"
#include "profile/header_checks.h"
#include "profile/instrument_readers.h"
#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "runtime/run_stop.h"

namespace profsnd {

namespace {

enum class HeaderKey { upload_time, latitude, longitude, time_zone };

struct KeySpec {
  HeaderKey key;
  std::string_view text;
};

constexpr KeySpec kKeys[] = {
    {HeaderKey::upload_time, "System UpLoad Time"},
    {HeaderKey::latitude, "Latitude"},
    {HeaderKey::longitude, "Longitude"},
    {HeaderKey::time_zone, "Time Zone"},
};

// Reads lines from the current place until one that holds the key and a
// separator; echoes that line and moves its value to column 1 of the line
// buffer. False at the end of the file.
bool find_key_value(Run& run, std::string_view key) {
  while (read_data_line(run) == LineRead::ok) {
    std::string_view line = run.line_buffer.view();
    if (line.find(key) == std::string_view::npos) continue;
    std::size_t separator = line.find("= ");
    if (separator == std::string_view::npos) separator = line.find(": ");
    if (separator == std::string_view::npos) continue;
    write_record(run.console(), " " + std::string(run.line_buffer.trimmed()));
    std::string value(line.substr(separator + 2));
    run.line_buffer.assign(value);
    return true;
  }
  return false;
}

// An integer field of the value, columns first to first + width - 1.
int value_field(Run& run, int first, int width, std::string_view what) {
  std::string_view text = run.line_buffer.view().substr(static_cast<std::size_t>(first - 1),
                                                        static_cast<std::size_t>(width));
  auto v = read_i_field(text);
  if (!v || *v < INT16_MIN || *v > INT16_MAX) {
    fatal_stop("Conversion error reading the " + std::string(what) + " in " + run.data_file.name() +
               ": \"" + std::string(text) + "\"");
  }
  return static_cast<int>(*v);
}

void store_time(StationHeader& h, const CalendarTime& t) {
  h.year = static_cast<std::int16_t>(t.year);
  h.month = static_cast<std::int16_t>(t.month);
  h.day = static_cast<std::int16_t>(t.day);
  h.hour = static_cast<std::int16_t>(t.hour);
  h.minute = static_cast<std::int16_t>(t.minute);
}

// "Jul 22 1999 13:31:48": month name, day, year, hour, any character, minute;
// the seconds are not used.
void read_upload_time(Run& run) {
  CalendarTime t;
  t.month = month_number(run.line_buffer.view().substr(0, 3));
  t.day = value_field(run, 4, 3, "upload day");
  t.year = value_field(run, 7, 5, "upload year");
  t.hour = value_field(run, 12, 3, "upload hour");
  t.minute = value_field(run, 16, 2, "upload minute");
  store_time(run.header, t);
  confirm_time_long(run, " Time read YYYYMMDDHHMM=");
}

void read_position(Run& run, bool latitude) {
  StationHeader& h = run.header;
  float minutes = 0.0f;
  if (latitude) {
    parse_position(run, run.line_buffer.data(), 80, "NS", 90, h.lat_degrees, minutes, h.lat_hemisphere,
                   h.status);
    h.lat_minutes = round_minutes(minutes);
  } else {
    parse_position(run, run.line_buffer.data(), 80, "WE", 180, h.lon_degrees, minutes, h.lon_hemisphere,
                   h.status);
    h.lon_minutes = round_minutes(minutes);
  }
}

void read_time_zone(Run& run) {
  int zone = value_field(run, 1, 3, "time zone");
  write_record(run.console(), " " + format_i(zone, 3, 2));
  if (zone == 0) return;
  StationHeader& h = run.header;
  CalendarTime local{h.year, h.month, h.day, h.hour, h.minute};
  store_time(h, local_to_gmt(local, zone));
  confirm_time_long(run, " GMT Time YYYYMMDDHHMM=");
}

}  // namespace

void read_seabird_header(Run& run) {
  bool have_date = false;
  for (const KeySpec& k : kKeys) {
    // Each key is looked for from the top, so the keys may stand in any
    // order and the first line of a key (an NMEA position before a typed
    // one) is the one used.
    run.data_file.rewind();
    bool found = find_key_value(run, k.text);
    switch (k.key) {
      case HeaderKey::upload_time:
        if (found) read_upload_time(run);
        have_date = found;
        break;
      case HeaderKey::latitude:
      case HeaderKey::longitude:
        // A missing position line is a position format error like an empty
        // value: the position of an earlier cast never carries over.
        if (!found) run.line_buffer.blank();
        read_position(run, k.key == HeaderKey::latitude);
        break;
      case HeaderKey::time_zone:
        // No time-zone line: the upload time is already GMT.
        if (found) read_time_zone(run);
        break;
    }
  }
  // A report goes ashore with the cast's own date or not at all: without the
  // upload time the cast is refused rather than sent with a stale date. (A
  // position that failed its check is refused by the main sequence, as for
  // every reader.)
  StationHeader& h = run.header;
  h.status = 0;
  if (!have_date) {
    write_record(run.console(), " *** ERROR No System UpLoad Time in header file: " + run.data_file.name());
    h.status = 1;
  }
}

}  // namespace profsnd
