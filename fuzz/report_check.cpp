/*
 * Checks a report line from the outside in: line end, prefix, call sign, then the five-character
 * groups between them, first the five of the station and then the levels. The order matters, since
 * lengths are tested before the line is sliced and digits before they are converted. The station
 * reader runs the same check first, so it can take its fields from fixed offsets.
 */
#include "report_check.h"

#include <cmath>
#include <string>

namespace profsnd::fuzzing {

namespace {

bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The caller checks for digits first; the longest field passed here has four, so the int cannot
// overflow.
int number(std::string_view digits) {
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

// Degrees and minutes of a position group: at most largest degrees, and
// then no minutes.
bool possible_position(int degrees, int minutes, int largest) {
  return minutes < 60 && (degrees < largest || (degrees == largest && minutes == 0));
}

// The groups of the report line, between KKXX and the call sign.
std::string_view groups_of(std::string_view file) { return file.substr(4, file.size() - 1 - 4 - 9); }

}  // namespace

bool possible_date(int year, int month, int day) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  // The table allows 29 days in February, so only that day needs the year: 2000 and 2024 have it,
  // 1900 and 2023 do not.
  if (month != 2 || day != 29 || year < 0) return true;
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool within(const LimitPair& limits, double value, double resolution, double lower_slack) {
  if (!limits.tests()) return true;
  // Half the resolution for the rounding, and a little for the 32-bit
  // values the limits were tested on.
  const double margin = resolution / 2 + resolution * 1e-3 + 1e-4 * std::abs(value);
  // The slack widens the low end alone. For a depth in whole metres against 2 to 1100 with slack
  // 0.04, the bounds come to about 1.46 and 1100.6, so 2 passes while 1 and 1101 fail.
  return value >= limits.low - lower_slack - margin && value <= limits.high + margin;
}

const char* report_fault(std::string_view file, std::string_view call_sign, const ReportLimits* limits) {
  if (file.empty() || file.back() != '\n') return "no line end";
  const std::string_view line = file.substr(0, file.size() - 1);
  if (line.find('\n') != std::string_view::npos) return "more than one line";
  std::string padded(call_sign);
  // The resize both pads a short call sign with blanks and cuts a longer one to nine characters.
  padded.resize(9, ' ');
  // The shortest length covers the prefix, five station groups and the call sign, so groups 0 to 4
  // exist for the tests below.
  if (line.size() < 4 + 5 * 5 + 9 || line.substr(0, 4) != "KKXX") return "no KKXX";
  if (line.substr(line.size() - 9) != padded) return "call sign";
  const std::string_view groups = groups_of(file);
  if (groups.size() % 5 != 0) return "not whole groups";
  auto group = [&](std::size_t i) { return groups.substr(5 * i, 5); };
  // A year ending in an odd digit is never a leap year.
  if (!all_digits(group(0)) ||
      !possible_date((group(0)[4] - '0') % 2 == 0 ? -1 : 1, number(group(0).substr(2, 2)), number(group(0).substr(0, 2))))
    return "date group";
  if (!all_digits(group(1).substr(0, 4)) || group(1)[4] != '/' || number(group(1).substr(0, 2)) > 23 ||
      number(group(1).substr(2, 2)) > 59)
    return "time group";
  if (!all_digits(group(2)) || std::string_view("1357").find(group(2)[0]) == std::string_view::npos ||
      !possible_position(number(group(2).substr(1, 2)), number(group(2).substr(3, 2)), 90))
    return "latitude group";
  if (!all_digits(group(3)) || !possible_position(number(group(3).substr(0, 3)), number(group(3).substr(3, 2)), 180))
    return "longitude group";
  if (group(4).substr(0, 4) != "8888" || group(4)[4] < '0' || group(4)[4] > '2') return "indicator group";
  const std::string_view kinds = group(4)[4] == '0' ? "23" : "234";
  // This counts groups, not levels: 14 groups in all leave 9, which with salinity make 3 levels.
  const std::size_t levels = groups.size() / 5 - 5;
  if (levels == 0 || levels % kinds.size() != 0 || levels / kinds.size() > 25) return "level groups";
  for (std::size_t i = 0; i < levels; ++i) {
    const std::string_view g = group(5 + i);
    if (g[0] != kinds[i % kinds.size()] || !all_digits(g.substr(1))) return "level group";
    if (!limits) continue;
    const int v = number(g.substr(1));
    switch (g[0]) {
      case '2':
        // Depths from pressures are a little less than the pressures.
        if (!within(limits->depth, v, 1, limits->depth.low * 0.02)) return "depth outside the limits";
        break;
      case '3':
        // Hundredths of a degree, with 5000 added to mark a negative value: 2398 is 23.98 and 5667
        // is -6.67.
        if (!within(limits->temperature, v < 5000 ? v / 100.0 : -(v - 5000) / 100.0, 0.01))
          return "temperature outside the limits";
        break;
      default:
        if (!within(limits->salinity, v / 100.0, 0.01)) return "salinity outside the limits";
    }
  }
  return nullptr;
}

std::optional<ReportStation> report_station(std::string_view file) {
  // The call sign is taken from the file itself, so any call sign matches and only the rest of the
  // line decides.
  if (report_fault(file, file.substr(file.size() - 10, 9)) != nullptr) return std::nullopt;
  const std::string_view g = groups_of(file);
  ReportStation s;
  s.day = number(g.substr(0, 2));
  s.month = number(g.substr(2, 2));
  s.year_digit = number(g.substr(4, 1));
  s.hour = number(g.substr(5, 2));
  s.minute = number(g.substr(7, 2));
  const int quadrant = g[10] - '0';
  s.latitude = number(g.substr(11, 2)) + number(g.substr(13, 2)) / 60.0;
  s.longitude = number(g.substr(15, 3)) + number(g.substr(18, 2)) / 60.0;
  // Quadrants 3 and 5 are south, 5 and 7 west: 73847 07129 gives about 38.78 and -71.48.
  if (quadrant == 3 || quadrant == 5) s.latitude = -s.latitude;
  if (quadrant == 5 || quadrant == 7) s.longitude = -s.longitude;
  return s;
}

}  // namespace profsnd::fuzzing
