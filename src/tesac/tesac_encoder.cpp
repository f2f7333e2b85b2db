// The TESAC encoder: date, time and position groups, the section-2
// indicator, one group triple per selected level and the call sign. Values
// are rounded as the file wrote them, halves away from zero (the BUFR
// message rounds the same values the same way), and a value that
// cannot be coded in its group keeps its level out of the report rather than
// sending a wrong group ashore.
#include "tesac/tesac_encoder.h"

#include <cmath>
#include <optional>

#include "cast/cast_facts.h"
#include "runtime/console_records.h"
#include "runtime/decimal_rounding.h"
#include "runtime/edit_format.h"
#include "tesac/tesac_output.h"

namespace profsnd {

namespace {

// A number right-aligned with leading zeros to exactly its width.
std::string digits(long value, int width) { return format_i(value, width, width); }

std::optional<long> rounded(float value, int decimals) {
  auto units = rounded_as_written(value, decimals);
  if (!units || *units > 1'000'000'000 || *units < -1'000'000'000) return std::nullopt;
  return static_cast<long>(*units);
}

// The coded values of one level, or the reason it cannot be coded.
struct LevelCode {
  long depth = 0, temperature = 0, salinity = 0;
  const char* unfit = nullptr;
};

LevelCode code_level(const Profile& p, int level, bool with_salinity) {
  LevelCode c;
  auto z = rounded(p.depth(level), 0);
  auto t = rounded(p.temperature(level), 2);
  auto s = rounded(p.salinity(level), 2);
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

// The item of the station record that its digits cannot carry, or null: a
// date and time that are not of the calendar, a negative degree or minute
// (its group would go out as asterisks or spill into the next group), a
// position past the pole or the date line. Any hemisphere letter but N and E
// counts as south and west.
const char* unfit_station_item(const StationHeader& h, const CastFacts& facts) {
  if (!facts.time) return "date and time";
  if (!position_possible(h.lat_degrees, h.lat_minutes, 90)) return "latitude";
  if (!position_possible(h.lon_degrees, h.lon_minutes, 180)) return "longitude";
  return nullptr;
}

// Degrees and minutes for a position group: minutes of 60 or more (45 59.999
// rounds to 45 degrees 60 minutes in the header) are carried into the degree,
// since a group with 60 minutes is no position.
void position_digits(const Coordinate& c, int& out_degrees, int& out_minutes) {
  out_degrees = c.degrees + c.whole_minutes / 60;
  out_minutes = c.whole_minutes % 60;
}

int quadrant_of(const CastFacts& f) {
  if (f.latitude.positive) return f.longitude.positive ? 1 : 7;
  return f.longitude.positive ? 3 : 5;
}

}  // namespace

TesacMessage build_tesac_message(Run& run) {
  StationHeader& h = run.header;
  const Profile& p = run.profile;
  const bool with_salinity = !run.temperature_only;
  const CastFacts facts = cast_facts(run);
  TesacMessage m;

  const CastCalendar when = calendar_of(facts.time.value_or(std::chrono::sys_seconds{}));
  m.date_group = digits(when.day, 2) + digits(when.month, 2) + digits(when.year % 10, 1);
  m.time_group = digits(when.hour, 2) + digits(when.minute, 2) + "/";
  h.quadrant = static_cast<std::int16_t>(quadrant_of(facts));
  int lat_deg = 0, lat_min = 0, lon_deg = 0, lon_min = 0;
  position_digits(facts.latitude, lat_deg, lat_min);
  position_digits(facts.longitude, lon_deg, lon_min);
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
    auto depth_of = [&](int j) { return rounded(p.depth(h.point_level[static_cast<std::size_t>(j)]), 0); };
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
  if (const char* item = unfit_station_item(run.header, cast_facts(run))) {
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
