// The cast's facts: the time on the calendar, the whole year, the position
// within the pole and the date line, the minutes as read.
#include "cast/cast_facts.h"

#include <gtest/gtest.h>

#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TestRun;

// Pins down the limits of dates, times and positions with tables, then the facts derived from a
// filled header. Each table row runs under a trace that names its values, so a failing row can be
// told from the others. Another test sends dates through cast_instant and back through
// calendar_of. The last one calls cast_facts twice on one run, changing the header in between, so
// both the usual and the refused values are seen.
TEST(CastTime, PossibleDatesAndTimesUpToTheYearAfterTheClock) {
  // date and time say what is possible, the opposite of the fault flags, hence the negations in
  // the checks below. Rows that stop after the minute take the defaults: no second, and a year
  // below 100 read by the two-digit window.
  struct Case {
    CastTime t;
    bool date, time;
  } cases[] = {
      {{2024, 2, 29, 0, 0}, true, true},         // leap year
      {{2023, 2, 29, 12, 0}, false, true},
      {{2000, 2, 29, 12, 0}, true, true},        // a century divisible by 400
      {{0, 2, 29, 12, 0}, true, true},           // two digits: 2000
      {{99, 2, 29, 12, 0}, false, true},         // 1999
      {{96, 2, 29, 12, 0}, true, true},          // 1996
      {{27, 6, 1, 12, 0}, true, true},           // 2027, one year after the clock
      {{40, 6, 1, 12, 0}, false, true},          // 2040
      {{69, 6, 1, 12, 0}, false, true},          // 2069
      {{70, 6, 1, 12, 0}, true, true},           // 1970
      {{23, 6, 1, 12, 0, -1, true}, false, true},  // written 0023: the year 23
      {{2024, 4, 31, 12, 0}, false, true},
      {{2024, 12, 31, 23, 59, 59}, true, true},
      {{2024, 0, 10, 12, 0}, false, true},
      {{2024, 13, 10, 12, 0}, false, true},
      {{2024, 32, 1, 12, 0}, false, true},
      {{2024, 1, 0, 12, 0}, false, true},
      {{2024, 1, -1, 12, 0}, false, true},
      {{1950, 1, 1, 0, 0}, true, true},
      {{1955, 3, 1, 0, 0}, true, true},
      {{1949, 12, 31, 23, 59}, false, true},
      {{1300, 6, 1, 12, 0}, false, true},
      {{2027, 12, 31, 12, 0}, true, true},       // one year after the clock
      {{2028, 1, 1, 12, 0}, false, true},
      {{4021, 6, 1, 12, 0}, false, true},
      {{-5, 6, 1, 12, 0}, false, true},
      {{2024, 6, 1, 24, 0}, true, false},
      {{2024, 6, 1, 81, 0}, true, false},
      {{2024, 6, 1, -1, 0}, true, false},
      {{2024, 6, 1, 8, 60}, true, false},
      {{2024, 6, 1, 8, 69, 38}, true, false},
      {{2024, 6, 1, 8, 9, 60}, true, false},
      {{2024, 6, 1, 8, 9, 0}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t.year) + "-" + std::to_string(c.t.month) + "-" +
                 std::to_string(c.t.day) + " " + std::to_string(c.t.hour) + ":" +
                 std::to_string(c.t.minute) + ":" + std::to_string(c.t.second));
    // The latest year is fixed at 2027, so the table holds whatever the clock says; its remarks
    // about the clock take the year to be 2026.
    const CastTimeFaults f = cast_time_faults(c.t, 2027);
    EXPECT_EQ(!f.date, c.date);
    EXPECT_EQ(!f.time, c.time);
  }
  // The clock decides the latest year.
  TestRun t;
  // The limit must follow the run's clock: 2030 gives 2031.
  t.clock.now.year = 2030;
  EXPECT_EQ(latest_cast_year(t.run), 2031);
}

TEST(CastTime, TheInstantAndItsCalendar) {
  // 55 is below 70 and so becomes 2055. The fields all differ, so two of them swapped on the way
  // back would show.
  auto instant = cast_instant({55, 3, 1, 23, 59, 30});
  ASSERT_TRUE(instant);
  CastCalendar c = calendar_of(*instant);
  EXPECT_EQ(c.year, 2055);
  EXPECT_EQ(c.month, 3);
  EXPECT_EQ(c.day, 1);
  EXPECT_EQ(c.hour, 23);
  EXPECT_EQ(c.minute, 59);
  EXPECT_EQ(c.second, 30);
  // An instant before 1970 is a negative count of seconds, and its year must still come back.
  instant = cast_instant({1955, 3, 1, 0, 0, -1, true});
  ASSERT_TRUE(instant);
  EXPECT_EQ(calendar_of(*instant).year, 1955);
  // A count of zero is the epoch of the system clock, 1970-01-01.
  EXPECT_EQ(calendar_of(std::chrono::sys_seconds{}).year, 1970);
}

// Each limit is tried on the line and just past it. 1.0 / 600 of a minute is a tenth of a second,
// enough to pass the pole. 45 75 counts as possible because minutes of 60 or more are not refused
// here, only the sum: 2775 against 5400 minutes.
TEST(CastPosition, AtMostThePoleAndTheDateLine) {
  struct Case {
    double degrees, minutes;
    int limit;
    bool possible;
  } cases[] = {
      {90, 0, 90, true},     {90, 0.1, 90, false},  {89, 59.99, 90, true}, {90, 1.0 / 600, 90, false},
      {91, 0, 90, false},    {180, 0, 180, true},   {180, 0.1, 180, false}, {179, 59.9, 180, true},
      {0, 0, 90, true},      {-1, 30, 90, false},   {45, -3, 90, false},  {45, 75, 90, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees) + " " + std::to_string(c.minutes));
    EXPECT_EQ(position_possible(c.degrees, c.minutes, c.limit), c.possible);
  }
}

TEST(CastFacts, FromTheHeaderAndTheSettings) {
  TestRun t;
  StationHeader& h = t.run.header;
  h.year = 1955, h.month = 7, h.day = 10, h.hour = 19, h.minute = 42;
  // The minutes read round to the stored 33, so the fraction must reach the decimal degrees: 37 +
  // 33.0126 / 60 = 37.55021, negative for S.
  h.lat_degrees = 37, h.lat_minutes = 33, h.lat_minutes_read = 33.0126f, h.lat_hemisphere = 'S';
  // Whole minutes set alone: the fraction of another cast does not count.
  h.lon_degrees = 179, h.lon_minutes = 59, h.lon_minutes_read = 12.5f, h.lon_hemisphere = 'E';
  // The marker counts as no call sign, so the settings' one is taken and must come out in
  // capitals.
  h.call_sign = kNoCallSign;
  t.run.settings.call_sign = "dbbh";
  t.run.instrument.source = InstrumentSource::seabird;

  const CastFacts f = cast_facts(t.run);
  ASSERT_TRUE(f.time);
  EXPECT_EQ(calendar_of(*f.time).year, 1955);
  EXPECT_DOUBLE_EQ(f.latitude.decimal, -37.55021);
  EXPECT_FALSE(f.latitude.positive);
  // Compared with the float widened to double, since the double literal 33.0126 is a slightly
  // different number.
  EXPECT_DOUBLE_EQ(f.latitude.minutes, static_cast<double>(33.0126f));
  EXPECT_DOUBLE_EQ(f.longitude.minutes, 59.0);
  // 179 + 59 / 60; had the stray 12.5 been used, this would be 179.20833.
  EXPECT_DOUBLE_EQ(f.longitude.decimal, 179.98333);
  EXPECT_TRUE(f.longitude.positive);
  EXPECT_EQ(f.call_sign, "DBBH");
  // The Sea-Bird source gives 903 by itself, with no probe named.
  EXPECT_EQ(f.codes.instrument, 903);

  // h refers to the header inside the run, so these changes reach the second cast_facts call.
  h.call_sign = "KXYZ";
  h.lat_hemisphere = 'n';  // only the capital letter is north
  // 30 February passes the plain range test of 1 to 31 and is refused only by the calendar. The
  // other facts are still filled in; only the time is left empty.
  h.month = 2, h.day = 30;
  const CastFacts g = cast_facts(t.run);
  EXPECT_EQ(g.call_sign, "KXYZ");
  EXPECT_FALSE(g.latitude.positive);
  EXPECT_FALSE(g.time);
}

}  // namespace
}  // namespace profsnd
