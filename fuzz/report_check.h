// The checks the fuzz targets make on every report a run writes.
#pragma once

#include <optional>
#include <string_view>

namespace profsnd::fuzzing {

// A limit pair as the run used it; a minimum equal to its maximum tests
// nothing.
struct LimitPair {
  double low = 0, high = 0;
  bool tests() const { return low != high; }
};

// The limits a report's levels must lie within.
struct ReportLimits {
  LimitPair depth, temperature, salinity;
};

// Null when file is one line as the encoder writes it: KKXX, a possible
// date, time and position and the indicator group, a group of depth,
// temperature and (unless the indicator says none was measured) salinity
// for each of 1 to 25 levels, each value within limits when they are
// given, then call_sign padded to nine characters, and a line end.
// Otherwise what is wrong with it.
const char* report_fault(std::string_view file, std::string_view call_sign,
                         const ReportLimits* limits = nullptr);

// The station of a report that report_fault passes.
struct ReportStation {
  int day = 0, month = 0, year_digit = 0, hour = 0, minute = 0;
  double latitude = 0, longitude = 0;  // degrees, north and east positive
};
std::optional<ReportStation> report_station(std::string_view file);

// Whether a day exists: month 1 to 12, day 1 to the month's last. With the
// year unknown (year < 0) 29 February is possible.
bool possible_date(int year, int month, int day);

// A level's value within the limits of its pair, its coding rounded to
// resolution, and a depth measured as pressure a little less than the
// pressure the limits were tested against.
bool within(const LimitPair& limits, double value, double resolution, double lower_slack = 0);

}  // namespace profsnd::fuzzing
