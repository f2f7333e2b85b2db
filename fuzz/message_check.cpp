/*
 * Decodes a BUFR message and compares it with the station read from the report, giving the first
 * disagreement as a string literal, or null when there is none. Date, time and position are judged
 * first, then the depth, temperature and salinity arrays. The date and limit rules are those of
 * the report check, so both outputs are held to the same ones. Absent values are passed over, not
 * faulted.
 */
#include "message_check.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace profsnd::fuzzing {

namespace {

constexpr double kKelvin = 273.15;

bool is_missing(double v) { return v <= kBufrMissing / 2 || !std::isfinite(v); }

// A number of the message; false when it is absent or missing.
bool number_of(const BufrHandle& m, const char* key, long& value) {
  return m.get_long(key, value) == 0 && !m.is_missing(key);
}

// The last n values of a level key: the profile's levels.
std::vector<double> levels_of(const BufrHandle& m, const char* key, long n) {
  std::vector<double> all;
  // Surface values come first in these arrays, so the profile is the tail: of 5 values with n = 3,
  // the last 3 are kept. A failed read, a negative n or too short an array gives an empty list,
  // and the caller's loop then tests nothing.
  if (m.get_double_array(key, all) != 0 || n < 0 || all.size() < static_cast<std::size_t>(n)) return {};
  return std::vector<double>(all.end() - n, all.end());
}

// Whether two positions in degrees agree to the report's whole minutes.
bool same_place(double message, double report) { return std::fabs(message - report) <= 1.0 / 60 + 1e-6; }

}  // namespace

const char* message_fault(const EccodesApi& api, std::string_view bytes, const ReportStation& report,
                          const ReportLimits* limits, int latest_year) {
  std::string why;
  std::unique_ptr<BufrHandle> m = BufrHandle::from_message(api, bytes, why);
  // Unpacking expands the data section; the element keys read below are there only after it.
  if (!m || m->set_long("unpack", 1) != 0) return "message does not decode";

  long year = -1, month = -1, day = -1, hour = -1, minute = -1;
  const bool has_year = number_of(*m, "year", year), has_month = number_of(*m, "month", month),
             has_day = number_of(*m, "day", day);
  if (has_year && (year < 1950 || year > latest_year)) return "message year";
  if (has_month && has_day && !possible_date(has_year ? static_cast<int>(year) : -1,
                                             static_cast<int>(month), static_cast<int>(day)))
    return "message date";
  if ((has_month && month != report.month) || (has_day && day != report.day) ||
      (has_year && year % 10 != report.year_digit))
    return "message date is not the report's";
  if (number_of(*m, "hour", hour) && (hour > 23 || hour != report.hour)) return "message hour";
  if (number_of(*m, "minute", minute) && (minute > 59 || minute != report.minute)) return "message minute";

  double latitude = 0, longitude = 0;
  if (m->get_double("latitude", latitude) == 0 && !is_missing(latitude) &&
      (std::fabs(latitude) > 90 || !same_place(latitude, report.latitude)))
    return "message latitude";
  // At the date line one place can carry either sign: -179.995 against a report of 180 differs by
  // 359.995, yet passes because it lies within a minute of 180.
  if (m->get_double("longitude", longitude) == 0 && !is_missing(longitude) &&
      (std::fabs(longitude) > 180 ||
       (!same_place(longitude, report.longitude) && std::fabs(std::fabs(longitude) - 180) > 1.0 / 60)))
    return "message longitude";

  long n = 0;
  if (!limits || m->get_long("extendedDelayedDescriptorReplicationFactor", n) != 0) return nullptr;
  for (double d : levels_of(*m, "depthBelowWaterSurface", n))
    if (!is_missing(d) && !within(limits->depth, d, 0.1, limits->depth.low * 0.02))
      return "message depth outside the limits";
  for (double t : levels_of(*m, "oceanographicWaterTemperature", n))
    if (!is_missing(t) && !within(limits->temperature, t - kKelvin, 0.01))
      return "message temperature outside the limits";
  for (double s : levels_of(*m, "salinity", n))
    if (!is_missing(s) && !within(limits->salinity, s, 0.001)) return "message salinity outside the limits";
  return nullptr;
}

}  // namespace profsnd::fuzzing
