// Month names and Gregorian date arithmetic of the header readers, on
// <chrono>'s calendar.
#include "profile/calendar.h"

#include <chrono>
#include <vector>

namespace profsnd {

namespace {

long floor_div(long a, long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
long floor_mod(long a, long b) { return a - floor_div(a, b) * b; }

// The minute of a date and time on the proleptic Gregorian calendar, any
// of its fields out of range (day 0 is the last day of the month before,
// month 13 the January after).
std::chrono::sys_time<std::chrono::minutes> minute_of(const CalendarTime& t) {
  using namespace std::chrono;
  const int year_number = static_cast<int>(t.year + floor_div(t.month - 1, 12));
  const auto month_number = static_cast<unsigned>(floor_mod(t.month - 1, 12) + 1);
  const sys_days first{year{year_number} / month{month_number} / day{1}};
  return first + days{t.day - 1} + hours{t.hour} + minutes{t.minute};
}

}  // namespace

int month_number(std::string_view name) {
  constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
  if (name.size() != 3) return 0;
  char lower[3];
  for (std::size_t i = 0; i < 3; ++i)
    lower[i] = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
  for (int m = 0; m < 12; ++m)
    if (kMonths[m] == std::string_view(lower, 3)) return m + 1;
  return 0;
}

CalendarTime normalise_calendar(CalendarTime t) {
  using namespace std::chrono;
  const auto minute = minute_of(t);
  const sys_days day_of = floor<days>(minute);
  const year_month_day date{day_of};
  const hh_mm_ss clock{minute - day_of};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(clock.hours().count()),
          static_cast<int>(clock.minutes().count())};
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number in digits[0..), or -1 when the text is not all digits or is
// empty or longer than max_digits.
int digits_value(std::string_view digits, std::size_t max_digits) {
  if (digits.empty() || digits.size() > max_digits) return -1;
  int v = 0;
  for (char c : digits) {
    if (!is_digit(c)) return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

WrittenTime read_month_day_year_time(std::string_view text, bool date_required) {
  std::vector<std::string_view> words;
  for (std::size_t p = 0;;) {
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    if (p >= text.size()) break;
    std::size_t end = p;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    words.push_back(text.substr(p, end - p));
    p = end;
  }
  WrittenTime w;
  // A time alone ("07:55:20") holds no date; a word in the month's place
  // that is no month is a damaged date, never a month of its own choosing.
  if (!date_required && (words.empty() || is_digit(words[0][0]))) return w;
  w.form = WrittenForm::damaged;
  if (words.empty()) return w;
  w.time.month = month_number(words[0]);
  if (w.time.month == 0) return w;

  // Day, year and clock; a further word may only be words.
  for (std::size_t i = 1; i < words.size() && i < 4; ++i)
    if (words[i].find_first_not_of("0123456789:") != std::string_view::npos) w.non_digit = true;
  if (words.size() < 4) return w;
  for (std::size_t i = 4; i < words.size(); ++i)
    for (char c : words[i])
      if (is_digit(c)) return w;
  if (w.non_digit || !all_digits(words[1]) || words[1].size() > 2 || words[2].size() != 4 ||
      !all_digits(words[2]))
    return w;
  w.time.day = digits_value(words[1], 2);
  w.time.year = digits_value(words[2], 4);
  std::vector<std::string_view> clock;
  for (std::size_t p = 0;;) {
    const std::size_t colon = words[3].find(':', p);
    clock.push_back(words[3].substr(p, colon == std::string_view::npos ? colon : colon - p));
    if (colon == std::string_view::npos) break;
    p = colon + 1;
  }
  if (clock.size() < 2 || clock.size() > 3) return w;
  for (std::string_view part : clock)
    if (part.size() > 2 || !all_digits(part)) return w;
  if (clock[1].size() != 2 || (clock.size() == 3 && clock[2].size() != 2)) return w;
  w.time.hour = digits_value(clock[0], 2);
  w.time.minute = digits_value(clock[1], 2);
  if (clock.size() == 3) w.second = digits_value(clock[2], 2);
  w.form = WrittenForm::whole;
  return w;
}

long minutes_since_1970(const CalendarTime& t) {
  return static_cast<long>(minute_of(t).time_since_epoch().count());
}

CalendarTime local_to_gmt(CalendarTime local, int zone_hours) {
  local.hour -= zone_hours;
  return normalise_calendar(local);
}

}  // namespace profsnd
