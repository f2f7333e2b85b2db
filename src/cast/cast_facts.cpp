// The cast's facts from the station header, the settings and the notes the
// reader made on the instrument.
#include "cast/cast_facts.h"

#include <cmath>

#include "runtime/fixed_text.h"

namespace profsnd {

// Checks dates, times and positions and derives a cast's facts from a run. The header's date
// passes through the calendar check, each half of the position through the rounding helper, and
// the instrument notes through the code tables. The fault check reuses the calendar check for the
// date alone, and calendar_of turns an instant back into its fields. Nothing here keeps state or
// stops the run: what cannot be comes back as an empty optional, a flag or false.
std::optional<std::chrono::sys_seconds> cast_instant(const CastTime& t) {
  using namespace std::chrono;
  // Tested before the casts to unsigned below, where a negative month or day would turn into
  // another number.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31) return std::nullopt;
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < -1 || t.second > 59)
    return std::nullopt;
  const year_month_day date{year{whole_year(t.year, t.four_digit_year)},
                            month{static_cast<unsigned>(t.month)},
                            day{static_cast<unsigned>(t.day)}};
  // Catches days the range test lets through, such as 31 April or 29 February 2023.
  if (!date.ok()) return std::nullopt;
  return sys_days{date} + hours{t.hour} + minutes{t.minute} + seconds{t.second < 0 ? 0 : t.second};
}

CastTimeFaults cast_time_faults(const CastTime& t, int latest_year) {
  // The date is tried at midnight, so a bad time is not reported as a bad date too: 2024-06-01
  // 24:00 sets only the time fault.
  CastTime date_alone = t;
  date_alone.hour = date_alone.minute = 0;
  date_alone.second = -1;
  const int year = whole_year(t.year, t.four_digit_year);
  CastTimeFaults f;
  f.date = year < 1950 || year > latest_year || !cast_instant(date_alone);
  f.time = t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < -1 ||
           t.second > 59;
  return f;
}

int latest_cast_year(const Run& run) {
  return run.platform.clock ? run.platform.clock->now_gmt().year + 1 : 9999;
}

bool position_possible(double degrees, double minutes, int limit) {
  // Written as negated comparisons so that NaN, which fails every comparison, is refused too.
  if (!(degrees >= 0) || !(minutes >= 0)) return false;
  // Compared in minutes: 90 0.1 gives 5400.1 against 5400 and is refused.
  return degrees * 60 + minutes <= limit * 60.0;
}

CastCalendar calendar_of(std::chrono::sys_seconds t) {
  using namespace std::chrono;
  // floor goes down to the day's start even before 1970, where a plain cast would round towards
  // zero and leave a negative time of day.
  const sys_days day_of = floor<days>(t);
  const year_month_day date{day_of};
  const hh_mm_ss clock{t - day_of};
  return {static_cast<int>(date.year()),         static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(clock.hours().count()),
          static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count())};
}

namespace {

// The minutes as read go in while they round to the report's whole
// minutes: a header whose whole minutes were set alone (the fixed-column
// file, a position typed again) never carries the fraction of another cast.
Coordinate coordinate(int degrees, int whole_minutes, float read_minutes, char hemisphere,
                      char positive_letter) {
  Coordinate c;
  c.degrees = degrees;
  c.whole_minutes = whole_minutes;
  // 33.0126 rounds to 33 and is kept beside whole minutes 33; 12.5 rounds to 13, so beside 59 it
  // gives way to 59.0.
  c.minutes = std::lround(static_cast<double>(read_minutes)) == whole_minutes
                  ? static_cast<double>(read_minutes)
                  : static_cast<double>(whole_minutes);
  c.hemisphere = hemisphere;
  c.positive = hemisphere == positive_letter;
  // The size is rounded first and signed after: 37 degrees 33.0126 minutes gives 37.55021, and
  // -37.55021 in the south.
  const double v = std::round((degrees + c.minutes / 60.0) * 1e5) / 1e5;
  c.decimal = c.positive ? v : -v;
  return c;
}

std::string capitals(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

CastFacts cast_facts(const Run& run) {
  const StationHeader& h = run.header;
  CastFacts f;
  // The header's year is taken as it stands, without the two-digit window, and -1 for the second
  // gives an instant on the whole minute.
  f.time = cast_instant({h.year, h.month, h.day, h.hour, h.minute, -1, true});
  f.latitude = coordinate(h.lat_degrees, h.lat_minutes, h.lat_minutes_read, h.lat_hemisphere, 'N');
  f.longitude = coordinate(h.lon_degrees, h.lon_minutes, h.lon_minutes_read, h.lon_hemisphere, 'E');
  const std::string_view sign = h.call_sign.trimmed();
  // The marker is trimmed as the header's sign is, so that padding cannot make the two differ.
  f.call_sign = !sign.empty() && sign != trimmed(kNoCallSign)
                    ? capitals(sign)
                    : capitals(trimmed(run.settings.call_sign)).substr(0, 9);
  f.codes = instrument_codes(run.instrument);
  return f;
}

}  // namespace profsnd
