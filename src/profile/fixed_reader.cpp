// The fixed-column profile file: one header line with date, time and
// position in set columns, then one level per line. Nothing is echoed or
// asked; the date and time are checked, and a header whose columns do not
// hold the date, time and position (a blank first line, a data line) gives
// the format error of each item and no report.
#include <string>

#include "profile/header_checks.h"
#include "profile/instrument_readers.h"
#include "qc/profile_loader.h"
#include "runtime/edit_format.h"
#include "runtime/run_stop.h"

namespace profsnd {

namespace {

std::string_view columns(const Run& run, int first, int last) {
  return run.line_buffer.view().substr(static_cast<std::size_t>(first - 1),
                                       static_cast<std::size_t>(last - first + 1));
}

// A numeric field of the header: blanks inside it are ignored, but a field
// of blanks alone holds no number. ok turns false when the field does not
// read.
std::int16_t header_field(const Run& run, int first_column, int width, bool& ok) {
  std::string_view text = columns(run, first_column, first_column + width - 1);
  auto v = text.find_first_not_of(' ') == std::string_view::npos ? std::nullopt : read_i_field(text);
  if (!v) ok = false;
  return static_cast<std::int16_t>(v.value_or(0));
}

// The hemisphere letter of a column, in capitals: one of the two a
// position takes (any case), or 0. Any other letter, or a blank, would put
// the cast in another quadrant without a word.
char hemisphere_letter(const Run& run, int column, std::string_view letters) {
  const char c = run.line_buffer.at(column);
  const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return letters.find(upper) != std::string_view::npos ? upper : 0;
}

}  // namespace

void read_fixed_header(Run& run) {
  LineRead r = read_data_line(run);
  if (r != LineRead::ok) {
    fatal_stop((r == LineRead::end_of_file ? "End of file reading the header of "
                                            : "Read error in the header of ") +
               run.data_file.name());
  }
  StationHeader& h = run.header;
  const HeaderItem date_item{"date", columns(run, 2, 7)};
  const HeaderItem time_item{"time", columns(run, 9, 12)};
  bool date_read = true, time_read = true, latitude_read = true, longitude_read = true;
  CastTime t;
  t.month = header_field(run, 2, 2, date_read);
  t.day = header_field(run, 4, 2, date_read);
  t.year = header_field(run, 6, 2, date_read);
  t.hour = header_field(run, 9, 2, time_read);
  t.minute = header_field(run, 11, 2, time_read);
  const std::int16_t lat_degrees = header_field(run, 14, 2, latitude_read);
  const std::int16_t lat_minutes = header_field(run, 17, 2, latitude_read);
  const std::int16_t lon_degrees = header_field(run, 22, 3, longitude_read);
  const std::int16_t lon_minutes = header_field(run, 26, 2, longitude_read);
  const char lat_hemisphere = hemisphere_letter(run, 20, "NS");
  const char lon_hemisphere = hemisphere_letter(run, 29, "EW");
  latitude_read = latitude_read && lat_hemisphere != 0;
  longitude_read = longitude_read && lon_hemisphere != 0;

  // Every item that fails is named, so that one look at the header shows
  // what to mend.
  const CastTimeFaults faults = cast_time_faults(t, latest_cast_year(run));
  const bool date_ok = date_read && !faults.date;
  const bool time_ok = time_read && !faults.time;
  // The degrees and minutes stand as written, but never past the pole or
  // the date line.
  latitude_read = latitude_read && position_possible(lat_degrees, lat_minutes, 90);
  longitude_read = longitude_read && position_possible(lon_degrees, lon_minutes, 180);
  if (!date_ok) header_item_format_error(run, date_item);
  if (!time_ok) header_item_format_error(run, time_item);
  if (!latitude_read) header_item_format_error(run, {"latitude", columns(run, 14, 20)});
  if (!longitude_read) header_item_format_error(run, {"longitude", columns(run, 22, 29)});
  if (!date_ok || !time_ok || !latitude_read || !longitude_read) {
    refuse_cast(run);
    return;
  }

  store_cast_time(h, t);
  h.lat_degrees = lat_degrees;
  h.lat_minutes = lat_minutes;
  h.lat_minutes_read = h.lat_minutes;
  h.lat_hemisphere = lat_hemisphere;
  h.lon_degrees = lon_degrees;
  h.lon_minutes = lon_minutes;
  h.lon_minutes_read = h.lon_minutes;
  h.lon_hemisphere = lon_hemisphere;
  load_profile_data(run, false, "(1x,f6.0,2(1x,f5.2))", true);
}

}  // namespace profsnd
