// The fixed-column profile file: one header line with date, time and
// position in set columns, then one level per line. Values are stored as
// they stand: nothing is echoed, asked or checked.
#include <string>

#include "profile/instrument_readers.h"
#include "qc/profile_loader.h"
#include "runtime/edit_format.h"
#include "runtime/run_stop.h"

namespace profsnd {

namespace {

std::int16_t header_field(Run& run, int first_column, int width, const char* field) {
  std::string_view text = run.line_buffer.view().substr(static_cast<std::size_t>(first_column - 1),
                                                        static_cast<std::size_t>(width));
  auto v = read_i_field(text);
  if (!v) {
    fatal_stop("Conversion error reading the " + std::string(field) + " in the header of " +
               run.data_file.name() + ": \"" + std::string(text) + "\"");
  }
  return static_cast<std::int16_t>(*v);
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
  h.month = header_field(run, 2, 2, "month");
  h.day = header_field(run, 4, 2, "day");
  h.year = header_field(run, 6, 2, "year");
  h.hour = header_field(run, 9, 2, "hour");
  h.minute = header_field(run, 11, 2, "minute");
  h.lat_degrees = header_field(run, 14, 2, "latitude degrees");
  h.lat_minutes = header_field(run, 17, 2, "latitude minutes");
  h.lat_minutes_read = h.lat_minutes;
  h.lat_hemisphere = run.line_buffer.at(20);
  h.lon_degrees = header_field(run, 22, 3, "longitude degrees");
  h.lon_minutes = header_field(run, 26, 2, "longitude minutes");
  h.lon_minutes_read = h.lon_minutes;
  h.lon_hemisphere = run.line_buffer.at(29);
  load_profile_data(run, false, "(1x,f6.0,2(1x,f5.2))", true);
}

}  // namespace profsnd
