// The Sea-Bird CTD header: upload time, latitude, longitude and time zone,
// each key searched from the top of the open file, with the time moved to
// GMT when a time zone is given. A header without the upload time, with one
// that cannot be the cast's, or with a position that fails its check sets
// status 1, so the cast gets no report.
// The pair's data file is opened and loaded by the main sequence.
//
// A .cnv file carries better times than the upload time (the moment the PC
// received the data, which for a self-contained instrument can be days after
// the cast): the GPS time of the NMEA UTC line, already GMT, and the
// instrument's start time. The .HDR pair keeps the upload time, and says so
// when its NMEA time tells another story.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "profile/calendar.h"
#include "profile/header_checks.h"
#include "profile/instrument_readers.h"
#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "runtime/run_stop.h"

namespace profsnd {

namespace {

constexpr std::string_view kUploadTime = "System UpLoad Time";
constexpr std::string_view kNmeaTime = "NMEA UTC (Time)";
constexpr std::string_view kStartTime = "start_time";

// The line of a key, found from the top of the file: the first line that
// holds one of the key texts and a separator. Its value is moved to column 1
// of the line buffer; nullopt at the end of the file.
std::optional<std::string> find_key_value(Run& run, std::initializer_list<std::string_view> keys) {
  run.data_file.rewind();
  while (read_data_line(run) == LineRead::ok) {
    std::string_view line = run.line_buffer.view();
    bool has_key = false;
    for (std::string_view key : keys) has_key = has_key || line.find(key) != std::string_view::npos;
    if (!has_key) continue;
    std::size_t separator = line.find("= ");
    if (separator == std::string_view::npos) separator = line.find(": ");
    if (separator == std::string_view::npos) continue;
    std::string whole(run.line_buffer.trimmed());
    run.line_buffer.assign(std::string(line.substr(separator + 2)));
    return whole;
  }
  return std::nullopt;
}

void echo(Run& run, const std::string& line) { write_record(run.console(), " " + line); }

// The temperature sensor's serial number ("* Temperature SN = 1140"), for
// the BUFR message; not shown.
void note_serial_number(Run& run) {
  if (find_key_value(run, {"Temperature SN"}))
    run.instrument.serial = std::string(run.line_buffer.trimmed());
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

// These headers write the year in four digits.
CastTime cast_time(const CalendarTime& t, int second) {
  return {t.year, t.month, t.day, t.hour, t.minute, second, true};
}

void store_time(StationHeader& h, const CalendarTime& t) { store_cast_time(h, cast_time(t, -1)); }

CalendarTime header_time(const StationHeader& h) { return {h.year, h.month, h.day, h.hour, h.minute}; }

void take_time(Run& run, const std::string& line, const CalendarTime& t) {
  echo(run, line);
  store_time(run.header, t);
  confirm_time_long(run, " Time read YYYYMMDDHHMM=");
}

void read_position(Run& run, bool latitude) {
  StationHeader& h = run.header;
  float minutes = 0.0f;
  if (latitude) {
    parse_position(run, run.line_buffer.data(), 80, "NS", 90, h.lat_degrees, minutes, h.lat_hemisphere,
                   h.status);
    store_minutes(minutes, h.lat_minutes, h.lat_minutes_read);
  } else {
    parse_position(run, run.line_buffer.data(), 80, "WE", 180, h.lon_degrees, minutes, h.lon_hemisphere,
                   h.status);
    store_minutes(minutes, h.lon_minutes, h.lon_minutes_read);
  }
}

// A missing position line is a position format error like an empty value:
// the position of an earlier cast never carries over.
void read_positions(Run& run, std::initializer_list<std::string_view> latitude_keys,
                    std::initializer_list<std::string_view> longitude_keys) {
  for (bool latitude : {true, false}) {
    auto line = find_key_value(run, latitude ? latitude_keys : longitude_keys);
    if (line) echo(run, *line);
    else run.line_buffer.blank();
    read_position(run, latitude);
  }
}

// Local time on Earth runs from 12 hours behind GMT to 14 ahead.
constexpr int kEarliestZone = -12;
constexpr int kLatestZone = 14;

// The time-zone line, when there is one, moves the header's time to GMT. No
// time-zone line: the time is already GMT. A zone no place keeps would move
// the date by days: it is the time zone's format error, and false.
bool read_time_zone(Run& run) {
  auto line = find_key_value(run, {"Time Zone"});
  if (!line) return true;
  echo(run, *line);
  int zone = value_field(run, 1, 3, "time zone");
  if (zone < kEarliestZone || zone > kLatestZone) {
    header_item_format_error(run, {"time zone", run.line_buffer.trimmed()});
    return false;
  }
  write_record(run.console(), " " + format_i(zone, 3, 2));
  if (zone == 0) return true;
  StationHeader& h = run.header;
  store_time(h, local_to_gmt(header_time(h), zone));
  confirm_time_long(run, " GMT Time YYYYMMDDHHMM=");
  return true;
}

// The date and time of a key whose value is written "Jul 25 2004 14:55:24"
// (month name, day, four-digit year, hh:mm and the seconds, no further
// number), with the key's line; nullopt when the header has no such line or
// its value holds no date (an NMEA line of the time alone). usable is false
// for a value that is a date but a damaged or impossible one, a month word
// that names no month among them (month names are read in any case). The
// upload time's line always holds a date, and a letter in its numbers stops
// the run, as a field that does not convert always has.
struct KeyTime {
  std::string line;
  CalendarTime time;
  bool whole = true;   // read as a date and time, whatever the values
  bool usable = true;  // and one that can be a cast's
  std::string_view item;  // the key in the reader's words
  std::string value;
};
std::optional<KeyTime> key_time(Run& run, std::string_view key, std::string_view item) {
  auto line = find_key_value(run, {key});
  if (!line) return std::nullopt;
  const bool upload = key == kUploadTime;
  KeyTime k{*line, {}, true, true, item, std::string(run.line_buffer.trimmed())};
  const WrittenTime w = read_month_day_year_time(k.value, upload);
  if (w.form == WrittenForm::none && !upload) return std::nullopt;
  if (upload && w.non_digit)
    fatal_stop("Conversion error reading the upload time in " + run.data_file.name() + ": \"" +
               k.value + "\"");
  k.time = w.time;
  const CastTime t = cast_time(w.time, w.second);
  k.whole = w.form == WrittenForm::whole;
  k.usable = k.whole && !cast_time_faults(t, latest_cast_year(run)).any();
  return k;
}

// A line of the .cnv order that holds a date but cannot give the cast's
// time is passed over, saying why; the next line is used. The first such
// line is kept as the reason when no line gives a time.
void pass_over(Run& run, const KeyTime& k, std::string& first_reason) {
  echo(run, k.line);
  write_record(run.console(), " Format error in the " + std::string(k.item) + " (\"" + k.value +
                                  "\"): not used.");
  if (first_reason.empty()) first_reason = "format error in the " + std::string(k.item) + " (" + k.value + ")";
}

std::string time_text(const CalendarTime& t) {
  return format_i(t.year, 4, 2) + format_i(t.month, 3, 2) + format_i(t.day, 3, 2) +
         format_i(t.hour, 3, 2) + format_i(t.minute, 3, 2);
}

void refuse_without_time(Run& run) {
  write_record(run.console(), " *** ERROR No System UpLoad Time in header file: " + run.data_file.name());
  note_refusal(run, "no upload time in the header");
  run.header.status = 1;
}

// The instrument's start time is the cast's when it lies before the upload
// (a day's grace for two clocks) and within a year of it: old software
// wrote the year 2003 as 1903. Otherwise the record that says why it was
// passed over.
std::optional<std::string_view> start_time_unfit(const CalendarTime& start, const CalendarTime& upload) {
  const long gap = minutes_since_1970(upload) - minutes_since_1970(start);
  if (gap < -24L * 60) return " Start time later than the upload time: not used.";
  if (gap > 366L * 24 * 60) return " Start time more than a year from the upload time: not used.";
  return std::nullopt;
}

}  // namespace

void read_seabird_header(Run& run) {
  // Each key is looked for from the top, so the keys may stand in any order
  // and the first line of a key (an NMEA position before a typed one) is the
  // one used.
  note_serial_number(run);
  auto upload = key_time(run, kUploadTime, "upload time");
  if (upload) {
    echo(run, upload->line);
    if (upload->usable) {
      store_time(run.header, upload->time);
      confirm_time_long(run, " Time read YYYYMMDDHHMM=");
    } else {
      header_item_format_error(run, {upload->item, upload->value});
    }
  }
  read_positions(run, {"Latitude"}, {"Longitude"});
  // A damaged upload time is not moved to GMT: no time was read.
  const bool zone_ok = (upload && !upload->usable) || read_time_zone(run);

  // A report goes ashore with the cast's own date or not at all: without the
  // upload time the cast is refused rather than sent with a stale date. (A
  // position that failed its check is refused by the main sequence, as for
  // every reader.)
  StationHeader& h = run.header;
  h.status = 0;
  if (!upload) {
    refuse_without_time(run);
    return;
  }
  if (!upload->usable || !zone_ok) return refuse_cast(run);
  // The upload time stays the cast's time; a GPS time more than 30 minutes
  // from it means the PC clock was off, which the operator can mend in the
  // header.
  if (auto nmea = key_time(run, kNmeaTime, "NMEA UTC time"); nmea && nmea->usable) {
    const CalendarTime gmt = header_time(h);
    if (std::labs(minutes_since_1970(gmt) - minutes_since_1970(nmea->time)) > 30) {
      write_record(run.console(), " *** WARNING Upload time " + time_text(gmt) + " GMT, NMEA UTC " +
                                      time_text(nmea->time));
    }
  }
}

void read_cnv_header(Run& run) {
  note_serial_number(run);
  StationHeader& h = run.header;
  bool gmt_already = false;
  bool have_time = true;
  bool unusable_upload = false;
  std::string first_reason;
  auto drop_unusable = [&](std::optional<KeyTime>& k) {
    if (k && !k->usable) {
      pass_over(run, *k, first_reason);
      k.reset();
    }
  };
  auto nmea = key_time(run, kNmeaTime, "NMEA UTC time");
  drop_unusable(nmea);
  if (nmea) {
    take_time(run, nmea->line, nmea->time);
    gmt_already = true;
  } else {
    // A start time a century off (old software's 1903 for 2003) is told as
    // such, not as a year out of range; a date that is no date of the
    // calendar (Apr 32) is its format error, not a time after the upload.
    auto start = key_time(run, kStartTime, "start time");
    auto upload = key_time(run, kUploadTime, "upload time");
    const bool start_on_calendar =
        start && start->whole && cast_instant(cast_time(start->time, -1)).has_value();
    if (start_on_calendar && upload && upload->usable) {
      if (auto why = start_time_unfit(start->time, upload->time)) {
        echo(run, start->line);
        write_record(run.console(), std::string(*why));
        start.reset();
      }
    }
    drop_unusable(start);
    if (start) {
      take_time(run, start->line, start->time);
    } else if (upload && upload->usable) {
      take_time(run, upload->line, upload->time);
    } else {
      // The upload time is the last line to try: a damaged one refuses the
      // cast as in the .HDR file.
      if (upload) {
        echo(run, upload->line);
        header_item_format_error(run, {upload->item, upload->value});
      }
      unusable_upload = upload.has_value();
      have_time = false;
    }
  }
  read_positions(run, {"Latitude", "Lat:"}, {"Longitude", "Lon:"});
  const bool zone_ok = gmt_already || read_time_zone(run);
  h.status = 0;
  if (unusable_upload) return refuse_cast(run);
  if (!have_time) {
    // A damaged line that left the cast without a time is the reason.
    if (!first_reason.empty()) note_refusal(run, first_reason);
    refuse_without_time(run);
    return;
  }
  if (!zone_ok) refuse_cast(run);
}

}  // namespace profsnd
