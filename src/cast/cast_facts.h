// The cast's facts, worked out once for every product: its time in UTC, its
// position in decimal degrees with the minutes as read, the ship's call sign
// and the instrument's codes. The report, the message, the picture and the
// batch outcome line read them here; none works them out for itself. The
// readers hand the date, time and position they find to the checks here
// before they store them in the station header.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "cast/instrument_codes.h"
#include "state/run.h"

namespace profsnd {

// The date and time of a cast as a header wrote them. second is -1 when the
// header gives none. four_digit_year: the year was written with more than
// two digits and stands as written (0023 is the year 23, not 2023); a year
// of two digits is read by the window of whole_year.
struct CastTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = -1;
  bool four_digit_year = false;
};

// The whole year of a year as written: one of two digits (0-99, not written
// in four) is 1970-1999 for 70-99 and 2000-2069 for 00-69; any other stands.
constexpr int whole_year(int written, bool four_digits) {
  if (four_digits || written < 0 || written >= 100) return written;
  return written < 70 ? 2000 + written : 1900 + written;
}

// The instant of t in UTC (the year read by whole_year) when its date is one
// of the calendar (month 1-12, the month's days, leap years) and its time
// one of the day (hour 0-23, minute 0-59, second 0-59 when given).
std::optional<std::chrono::sys_seconds> cast_instant(const CastTime& t);

// Which item of a cast's date and time cannot be: the date (not on the
// calendar, or a year before 1950 or after latest_year) or the time.
struct CastTimeFaults {
  bool date = false;
  bool time = false;
  bool any() const { return date || time; }
};
CastTimeFaults cast_time_faults(const CastTime& t, int latest_year);

// The latest year a cast may have: the one after the clock's year, which
// allows for a ship's clock a little behind; 9999 without a clock.
int latest_cast_year(const Run& run);

// Whether degrees and minutes make a latitude (limit 90) or a longitude
// (limit 180): neither negative, and together at most the limit itself, so
// 90 0.1 N and 180 0 1 E lie past the pole and the date line while 90 0 N
// is the pole. (Minutes of 60 or more are the caller's to refuse where its
// format does not allow them.)
bool position_possible(double degrees, double minutes, int limit);

// One coordinate of the cast's position.
struct Coordinate {
  int degrees = 0;         // whole degrees as stored
  int whole_minutes = 0;   // the report's minutes, rounded
  double minutes = 0;      // the minutes as read while they round to
                           // whole_minutes, else whole_minutes
  char hemisphere = ' ';
  bool positive = false;   // north or east: only the capital letters N and E
  double decimal = 0;      // signed decimal degrees, to 0.00001
};

// The calendar fields of an instant.
struct CastCalendar {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
CastCalendar calendar_of(std::chrono::sys_seconds t);

struct CastFacts {
  // The cast's time in UTC; none when the header holds no date and time of
  // the calendar (the readers refuse such a cast, so only a header filled
  // another way meets it).
  std::optional<std::chrono::sys_seconds> time;
  Coordinate latitude;
  Coordinate longitude;
  // The ship's call sign: the header's when it holds one (not the
  // no-call-sign marker, not blank), else the one of the settings, in
  // capitals, at most 9 characters; empty when neither gives one.
  std::string call_sign;
  InstrumentCodes codes;
};

CastFacts cast_facts(const Run& run);

}  // namespace profsnd
