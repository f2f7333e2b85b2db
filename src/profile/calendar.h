// Calendar arithmetic of the header readers: month numbers from their
// English abbreviations and the Gregorian normalisation that moves a date
// and time after an hour or minute has left its range (time-zone changes).
#pragma once

#include <string_view>

namespace profsnd {

struct CalendarTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
};

// The number 1-12 of a three-letter English month name in any case ("Jul",
// "JUL", "jul"); 0 for any other word, which names no month.
int month_number(std::string_view name);

// Brings minute into 0-59, hour into 0-23 and month into 1-12, carrying into
// the day, month and year on the Gregorian calendar (leap years included);
// a day past the end of its month moves on into the next.
CalendarTime normalise_calendar(CalendarTime t);

// A date and time written "Jul 25 2004  14:55:24": the month's name, day,
// four-digit year and hh:mm with optional seconds, separated by blanks;
// words after them may follow when they hold no digit ("[Instrument's time
// stamp, header]"). The values are as written, not range-checked.
enum class WrittenForm {
  none,     // no date: the text is empty or begins with a number (a time alone)
  damaged,  // a word that is no month, or a number too many, too few or malformed
  whole,
};
struct WrittenTime {
  WrittenForm form = WrittenForm::none;
  CalendarTime time;
  int second = -1;         // -1 when not written
  bool non_digit = false;  // a number of the date or time holds another character
};
// date_required: the text is always a date (the upload time's line), so
// an empty one or one beginning with a number is damaged, not none.
WrittenTime read_month_day_year_time(std::string_view text, bool date_required);

// Minutes from 1970-01-01 00:00 to t (a normalised date and time).
long minutes_since_1970(const CalendarTime& t);

// Local time to GMT: local time is zone_hours ahead of GMT.
CalendarTime local_to_gmt(CalendarTime local, int zone_hours);

}  // namespace profsnd
