// The header record of the MK-130/MK-150 files. It is 254 characters long,
// so it is read whole rather than through the 80-character line buffer, and
// split on commas because the row-count field is 4 or 5 characters wide.
#include "profile/tsk_record_reader.h"


#include <vector>

#include "profile/column_names.h"
#include "profile/header_checks.h"
#include "profile/instrument_notes.h"
#include "qc/profile_loader.h"
#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "runtime/fixed_text.h"

namespace profsnd {

namespace {

std::string_view stripped(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return trimmed(s);
}

// An empty text passes when length is 0, so a caller that needs at least one digit has to test for
// that itself.
bool all_digits(std::string_view s, std::size_t length) {
  if (s.size() != length) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Callers pass at most four digits already checked by all_digits, so the largest value, 9999, fits
// in 16 bits.
std::int16_t number(std::string_view digits) {
  return static_cast<std::int16_t>(read_i_field(digits).value_or(0));
}

// The position field as parse_position wants it: a writable text.
void read_position(Run& run, const std::string& field, std::string_view letters, int limit,
                   std::int16_t& degrees, std::int16_t& stored_minutes, float& read_minutes,
                   char& hemisphere) {
  std::string text = field;
  // The minutes pass through a float so that a fraction lasts until store_minutes sets both header
  // fields from it.
  float minutes = stored_minutes;
  parse_position(run, text.data(), static_cast<int>(text.size()), letters, limit, degrees,
                 minutes, hemisphere, run.header.status);
  store_minutes(minutes, stored_minutes, read_minutes);
}

}  // namespace

std::optional<TskHeaderRecord> parse_tsk_header_record(std::string_view line) {
  // The pieces are views into line; the record copies them into its own strings and can outlive
  // it.
  std::vector<std::string_view> f = split_commas(line);
  if (f.size() < 12) return std::nullopt;
  TskHeaderRecord r;
  r.date = stripped(f[2]);
  r.time = stripped(f[3]);
  r.row_count = stripped(f[7]);
  // The row count may have any width, so it is measured against its own size, and the empty case
  // needs its own test.
  if (!all_digits(r.date, 8) || !all_digits(r.time, 6) || r.row_count.empty() ||
      !all_digits(r.row_count, r.row_count.size()))
    return std::nullopt;
  r.serial = stripped(f[0]);
  r.sequence = stripped(f[1]);
  r.latitude = f[4];
  r.longitude = f[5];
  r.probe_code = stripped(f[6]);
  r.interval = f[8];
  r.instrument_code = stripped(f[10]);
  return r;
}

bool tsk_probe_is_temperature_only(std::string_view probe_code) {
  // A missing code counts as temperature only; T07 gives true, CT1 false.
  return probe_code.empty() || (probe_code[0] != 'C' && probe_code[0] != 'c');
}

bool read_tsk_header_record(Run& run) {
  std::string line;
  // Nothing in the header or line buffer changes until the record is accepted, and both failures
  // rewind, so read_tsk_header can start again from the first line.
  if (run.data_file.read_line(line, 1024) != LineRead::ok) {
    run.data_file.rewind();
    return false;
  }
  auto record = parse_tsk_header_record(line);
  if (!record) {
    run.data_file.rewind();
    return false;
  }

  // The operator sees the record as any header line is shown, within the
  // line buffer.
  run.line_buffer = line;
  write_record(run.console(), " " + std::string(run.line_buffer.trimmed()));

  StationHeader& h = run.header;
  const std::string_view date = record->date, time = record->time;
  // "20230105" and "231559" become 2023, 1, 5 and 23, 15, 59.
  const CastTime t{number(date.substr(0, 4)), number(date.substr(4, 2)), number(date.substr(6, 2)),
                   number(time.substr(0, 2)),  number(time.substr(2, 2)), number(time.substr(4, 2)),
                   true};
  const bool time_ok = check_cast_time(run, t, {"date", date}, {"time", time});
  if (time_ok) {
    store_cast_time(h, t);
    confirm_time_long(run, " Time read YYYYMMDDHHMM=");
  }

  // Latitude comes first here, the reverse of the line-by-line header.
  read_position(run, record->latitude, "NS", 90, h.lat_degrees, h.lat_minutes,
                h.lat_minutes_read, h.lat_hemisphere);
  read_position(run, record->longitude, "WE", 180, h.lon_degrees, h.lon_minutes,
                h.lon_minutes_read, h.lon_hemisphere);

  run.instrument.probe = record->probe_code;
  run.instrument.wmo_code = record->instrument_code;
  run.instrument.station = record->sequence;
  note_serial_number(run.instrument, record->serial);
  // A bad time refuses the cast only after position and instrument are stored. The result is still
  // true, because the record was recognised and read_tsk_header must not parse the file as the
  // other layout.
  if (!time_ok) {
    refuse_cast(run);
    return true;
  }
  // Only the record has been read, so the file already stands at the first row and needs no step
  // back.
  load_profile_data(run, tsk_probe_is_temperature_only(record->probe_code), ",", true);
  return true;
}

}  // namespace profsnd
