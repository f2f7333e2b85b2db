// The TESAC encoder: date, time and position groups, the section-2
// indicator, one group triple per selected level and the call sign. Values
// are rounded from their 32-bit form, halves away from zero, and a value that
// cannot be coded in its group keeps its level out of the report rather than
// sending a wrong group ashore.
#include "tesac/tesac_encoder.h"

#include <cmath>
#include <optional>

#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "tesac/tesac_output.h"

namespace profsnd {

namespace {

// A number right-aligned with leading zeros to exactly its width.
std::string digits(long value, int width) { return format_i(value, width, width); }

std::optional<long> rounded(float value) {
  if (!std::isfinite(value) || std::fabs(value) > 1.0e9f) return std::nullopt;
  return std::lround(value);
}

// The coded values of one level, or the reason it cannot be coded.
struct LevelCode {
  long depth = 0, temperature = 0, salinity = 0;
  const char* unfit = nullptr;
};

LevelCode code_level(const Profile& p, int level, bool with_salinity) {
  LevelCode c;
  auto z = rounded(p.depth(level));
  auto t = rounded(p.temperature(level) * 100.0f);
  auto s = rounded(p.salinity(level) * 100.0f);
  if (!z || *z < 0 || *z > 9999) {
    c.unfit = "its depth does not fit the depth group (0 to 9999 m).";
  } else if (!t || std::labs(*t) > 4999) {
    c.unfit = "its temperature does not fit the temperature group (-49.99 to 49.99 C).";
  } else if (with_salinity && (!s || *s < 0 || *s > 9999)) {
    c.unfit = "its salinity does not fit the salinity group (0 to 99.99).";
  } else {
    c.depth = *z;
    // Negative temperatures are coded with 5000 added to their magnitude.
    c.temperature = *t < 0 ? 5000 - *t : *t;
    c.salinity = with_salinity ? *s : 0;
  }
  return c;
}

// Removes entry k of the point table; the later levels and their marks move
// up by one.
void remove_point(StationHeader& h, int k) {
  for (int j = k; j < h.point_count; ++j) {
    auto from = static_cast<std::size_t>(j + 1), to = static_cast<std::size_t>(j);
    h.point_level[to] = h.point_level[from];
    h.point_kind[to] = h.point_kind[from];
  }
  h.point_kind[static_cast<std::size_t>(h.point_count)] = 0;
  --h.point_count;
}

// The item of the station record that its digits cannot carry, or null. A
// header stored as it stands (the fixed-column file) or a damaged one can
// hold a negative minute or degree; its group would go out as asterisks or
// spill into the next group. Values that fit their digits are sent as read
// (no range test is made on the date, and any hemisphere letter but N and E
// counts as south and west).
const char* unfit_station_item(const StationHeader& h) {
  auto fits = [](int value, int largest) { return value >= 0 && value <= largest; };
  if (!fits(h.month, 99)) return "month";
  if (!fits(h.day, 99)) return "day";
  if (h.year < 0) return "year";
  if (!fits(h.hour, 99)) return "hour";
  if (!fits(h.minute, 99)) return "minute";
  // A position past the pole or the date line cannot be true, whatever its
  // digits (the header check lets 90 degrees pass with any minutes).
  if (!fits(h.lat_degrees, 99) || !fits(h.lat_minutes, 99) ||
      h.lat_degrees * 60 + h.lat_minutes > 90 * 60)
    return "latitude";
  if (!fits(h.lon_degrees, 999) || !fits(h.lon_minutes, 99) ||
      h.lon_degrees * 60 + h.lon_minutes > 180 * 60)
    return "longitude";
  return nullptr;
}

// Degrees and minutes for a position group: minutes of 60 or more (45 59.999
// rounds to 45 degrees 60 minutes in the header) are carried into the degree,
// since a group with 60 minutes is no position.
void position_digits(int degrees, int minutes, int& out_degrees, int& out_minutes) {
  out_degrees = degrees + minutes / 60;
  out_minutes = minutes % 60;
}

int quadrant_of(const StationHeader& h) {
  if (h.lat_hemisphere == 'N') return h.lon_hemisphere == 'E' ? 1 : 7;
  return h.lon_hemisphere == 'E' ? 3 : 5;
}

}  // namespace

TesacMessage build_tesac_message(Run& run) {
  StationHeader& h = run.header;
  const Profile& p = run.profile;
  const bool with_salinity = !run.temperature_only;
  TesacMessage m;

  m.date_group = digits(h.day, 2) + digits(h.month, 2) + digits((h.year % 10 + 10) % 10, 1);
  m.time_group = digits(h.hour, 2) + digits(h.minute, 2) + "/";
  h.quadrant = static_cast<std::int16_t>(quadrant_of(h));
  int lat_deg = 0, lat_min = 0, lon_deg = 0, lon_min = 0;
  position_digits(h.lat_degrees, h.lat_minutes, lat_deg, lat_min);
  position_digits(h.lon_degrees, h.lon_minutes, lon_deg, lon_min);
  m.latitude_group = digits(h.quadrant, 1) + digits(lat_deg, 2) + digits(lat_min, 2);
  m.longitude_group = digits(lon_deg, 3) + digits(lon_min, 2);
  // k2: 0 no salinity measured, 1 in situ sensor better than 0.02, 2 other.
  char k2 = !with_salinity ? '0' : (h.salinity_accurate == 'Y' || h.salinity_accurate == 'y') ? '1' : '2';
  m.indicator_group = std::string("8888") + k2;

  for (int k = 1; k <= h.point_count;) {
    int level = h.point_level[static_cast<std::size_t>(k)];
    LevelCode c = code_level(p, level, with_salinity);
    if (c.unfit) {
      write_record(run.console(), " Level " + std::to_string(level) + " at " +
                                      format_general(static_cast<double>(p.depth(level))) +
                                      " m is left out of the report: " + c.unfit);
      remove_point(h, k);
    } else {
      ++k;
    }
  }

  // Of neighbouring levels with the same depth in whole metres the first
  // stays; the report cannot tell them apart.
  for (int k = 2; k <= h.point_count;) {
    auto depth_of = [&](int j) { return std::lround(p.depth(h.point_level[static_cast<std::size_t>(j)])); };
    if (depth_of(k) == depth_of(k - 1)) remove_point(h, k);
    else ++k;
  }

  for (int k = 1; k <= h.point_count; ++k) {
    LevelCode c = code_level(p, h.point_level[static_cast<std::size_t>(k)], with_salinity);
    m.level_groups[static_cast<std::size_t>(m.level_group_count++)] = "2" + digits(c.depth, 4);
    m.level_groups[static_cast<std::size_t>(m.level_group_count++)] = "3" + digits(c.temperature, 4);
    if (with_salinity)
      m.level_groups[static_cast<std::size_t>(m.level_group_count++)] = "4" + digits(c.salinity, 4);
  }
  m.call_sign = h.call_sign;
  return m;
}

std::string tesac_line(const TesacMessage& m) {
  std::string line(TesacMessage::identifier);
  for (const TesacGroup* g : {&m.date_group, &m.time_group, &m.latitude_group, &m.longitude_group,
                              &m.indicator_group})
    line += g->view();
  for (int i = 0; i < m.level_group_count; ++i) line += m.level_groups[static_cast<std::size_t>(i)].view();
  line += m.call_sign.view();
  return line;
}

std::optional<TesacMessage> make_tesac_report(Run& run) {
  if (const char* item = unfit_station_item(run.header)) {
    write_record(run.console(), std::string(" *** ERROR The ") + item + " of the header does not fit the report.");
    run.header.status = 1;
    return std::nullopt;
  }
  TesacMessage message = build_tesac_message(run);
  if (run.header.point_count < 1) {
    write_record(run.console(), " *** ERROR No level of the profile fits the report.");
    run.header.status = 1;
    return std::nullopt;
  }
  return message;
}

void encode_tesac(Run& run) {
  if (std::optional<TesacMessage> message = make_tesac_report(run)) write_tesac_output(run, *message);
}

}  // namespace profsnd
