/*
 * Checks the calendar functions against tables of written dates, time-zone shifts and month words,
 * each with its expected result. The shifts go through local_to_gmt and so exercise the same
 * normalisation that is also called directly with fields far out of range. The date reader is
 * judged first by the form it reports, and its values are compared only for whole dates.
 */
#include "profile/calendar.h"

#include <gtest/gtest.h>

namespace profsnd {
namespace {

TEST(MonthNumber, AbbreviationsInAnyCaseAndWordsThatAreNoMonth) {
  const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(month_number(names[i]), i + 1) << names[i];
  EXPECT_EQ(month_number("JUL"), 7);
  EXPECT_EQ(month_number("MAR"), 3);
  EXPECT_EQ(month_number("dec"), 12);
  // Once each of these was January: letters of the month list that are no
  // month, a longer word and blanks.
  for (const char* word : {"Xyz", "xyz", "anF", "ebM", "July", "Ju", "   ", ""})
    EXPECT_EQ(month_number(word), 0) << word;
}

// zone is the number of hours local time is ahead of GMT, so it is subtracted: 22:10 in zone -5
// becomes hour 27, which is 03:10 on the next day.
struct ZoneCase {
  CalendarTime local;
  int zone;
  CalendarTime gmt;
};

// CalendarTime has no comparison of its own. The tests use this one inside EXPECT_TRUE, because a
// lookup from gtest's own templates would not find an operator in this unnamed namespace.
bool operator==(const CalendarTime& a, const CalendarTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute;
}

// The March cases take the hour below zero: 1 - 3 = -2 gives hour 22 and a carry of -1 day, which
// lands on 29 February in 2000 but on the 28th in 1900.
TEST(LocalToGmt, CarriesOverDayMonthAndYearBoundaries) {
  const ZoneCase cases[] = {
      {{1999, 12, 31, 22, 10}, -5, {2000, 1, 1, 3, 10}},
      {{2000, 3, 1, 1, 0}, 3, {2000, 2, 29, 22, 0}},
      {{1900, 3, 1, 1, 0}, 3, {1900, 2, 28, 22, 0}},   // 1900 is no leap year
      {{2024, 3, 1, 0, 30}, 1, {2024, 2, 29, 23, 30}},
      {{2023, 2, 28, 20, 0}, -12, {2023, 3, 1, 8, 0}},
      {{2000, 1, 1, 2, 0}, 5, {1999, 12, 31, 21, 0}},
      {{1999, 7, 22, 13, 31}, -5, {1999, 7, 22, 18, 31}},
      {{1999, 4, 30, 23, 59}, -1, {1999, 5, 1, 0, 59}},
      {{2000, 12, 31, 23, 0}, -24, {2001, 1, 1, 23, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.local.year) + "-" + std::to_string(c.local.month) + "-" +
                 std::to_string(c.local.day) + " zone " + std::to_string(c.zone));
    CalendarTime g = local_to_gmt(c.local, c.zone);
    EXPECT_TRUE(g == c.gmt) << g.year << "-" << g.month << "-" << g.day << " " << g.hour << ":"
                            << g.minute;
  }
}

TEST(NormaliseCalendar, OutOfRangeFieldsNeverBreakIt) {
  // A header that never had a date (all zeros) still gives a real date.
  CalendarTime t = normalise_calendar({0, 0, 0, -5, 0});
  EXPECT_EQ(t.year, -1);
  EXPECT_EQ(t.month, 11);
  EXPECT_EQ(t.day, 29);
  EXPECT_EQ(t.hour, 19);
  // Every field carries here: 75 minutes make hour 26, that makes 02:15 and one more day, month 13
  // is January 2000, and its day 33 is 2 February.
  t = normalise_calendar({1999, 13, 32, 25, 75});
  EXPECT_TRUE(t == (CalendarTime{2000, 2, 2, 2, 15}));
}

// The values are read as written; whether they can be a cast's is the
// header check's question.
TEST(MonthDayYearTime, DatesReadStrictlyAndTheirValuesAsWritten) {
  const auto none = WrittenForm::none;
  const auto damaged = WrittenForm::damaged;
  const auto whole = WrittenForm::whole;
  struct Case {
    const char* text;
    // Passed on as date_required: when true, an empty text or a leading number counts as damaged
    // instead of none.
    bool any_month_word;
    WrittenForm form;
    CalendarTime time;
    int second;
  } cases[] = {
      {"Jul 25 2004  14:55:24", false, whole, {2004, 7, 25, 14, 55}, 24},
      {"Feb 09 2015 08:26:04 [Instrument's time stamp, header]", false, whole, {2015, 2, 9, 8, 26}, 4},
      {"Dec 1 1999 0:05", false, whole, {1999, 12, 1, 0, 5}, -1},
      {"Jul 32 2004 24:61:00", false, whole, {2004, 7, 32, 24, 61}, 0},
      {"14:55:24", false, none, {}, -1},
      {"", false, none, {}, -1},
      {"07:55:20", true, damaged, {}, -1},
      {"JUL 25 2004 14:55:24", false, whole, {2004, 7, 25, 14, 55}, 24},
      {"dec 1 1999 0:05", true, whole, {1999, 12, 1, 0, 5}, -1},
      {"JUL 22 1999 13:31:48", true, whole, {1999, 7, 22, 13, 31}, 48},
      // A word in the month's place that is no month.
      {"ulA 25 2004 14:55", false, damaged, {}, -1},
      {"Xyz 22 1999 13:31:48", true, damaged, {}, -1},
      {"Xyz 22 1999 13:31:48", false, damaged, {}, -1},
      {"July 22 1999 13:31:48", false, damaged, {}, -1},
      {"", true, damaged, {}, -1},
      // A number too many or too few, or one out of its shape.
      {"Jun 1   9 2024 20:26:44", true, damaged, {}, -1},
      {"Jul 25 2004 14:55:24 7", false, damaged, {}, -1},
      {"Jul 25 2004", false, damaged, {}, -1},
      {"Jul 25 04 14:55:24", false, damaged, {}, -1},
      {"Jul 25 2004 14:55:24:03", false, damaged, {}, -1},
      {"Jul 25 2004 14:5", false, damaged, {}, -1},
      {"Jul 25 2004 145:55", false, damaged, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const WrittenTime w = read_month_day_year_time(c.text, c.any_month_word);
    ASSERT_EQ(w.form, c.form);
    EXPECT_FALSE(w.non_digit);
    // The times of damaged entries are not compared, since the reader may have filled part of them
    // before giving up: "Jul 25 2004 14:5" has its month, day and year set when the one-digit
    // minute stops it.
    if (w.form != whole) continue;
    EXPECT_TRUE(w.time == c.time);
    EXPECT_EQ(w.second, c.second);
  }
  // A letter inside the day or the clock sets non_digit, unlike the damage in the table above,
  // where numbers are missing, surplus or of the wrong length.
  EXPECT_TRUE(read_month_day_year_time("Jul 2x 2004 14:55", true).non_digit);
  EXPECT_TRUE(read_month_day_year_time("Jul 25 2004 1a:55", false).non_digit);
  EXPECT_EQ(minutes_since_1970({1970, 1, 2, 0, 30}), 24 * 60 + 30);
}

}  // namespace
}  // namespace profsnd
