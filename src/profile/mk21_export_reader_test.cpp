/*
 * Checks the reading of labelled MK21 files at two levels. The small parsers are called directly
 * with strings, then whole files go through read_sippican_header, either fixtures or short texts
 * built by labelled_file(). The whole-file tests open the data file on a run first, call the
 * reader, and look at the header, the levels and the transcript. They tell apart a format error
 * after which the profile is still loaded, a cast refused with no levels, and a stop whose message
 * names the file.
 */
#include "profile/mk21_export_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "profile/instrument_readers.h"
#include "testkit/format_errors.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::source_path;
using testing::TempDir;
using testing::TestRun;

constexpr const char* kBlankLines = "\n\n\n\n";

TEST(Mk21Export, LayoutDecidedByTheFirstHeaderLine) {
  EXPECT_TRUE(is_labelled_header("Date of Launch:  08/01/2015"));
  EXPECT_TRUE(is_labelled_header("Date of Launch   :  07/09/2019"));
  // The digits start in column 21 here and in column 20 in the next case. Both put a digit in
  // column 22, where a fixed-column date has its separator, so neither is taken for a date.
  EXPECT_TRUE(is_labelled_header("Raw Data Filename:  12057555"));
  EXPECT_TRUE(is_labelled_header("Raw Data Filename: 12057555"));
  // A four-digit year in column 20 on is read by label, not cut to "19".
  EXPECT_TRUE(is_labelled_header("Date of Launch    :04/15/1999"));
  // Without a colon the answer is false before the date columns are looked at; this holds for the
  // "4/15/99" line below as well.
  EXPECT_FALSE(is_labelled_header("Date of Launch     04/15/99"));
  // The colon stands in column 19 and the date fills 20-27. Column 28 lies past the end of the
  // line, which counts as no digit, so this is a fixed-column date.
  EXPECT_FALSE(is_labelled_header("Date of Launch    :04/15/99"));
  EXPECT_FALSE(is_labelled_header("Date of Launch     4/15/99"));
  EXPECT_FALSE(is_labelled_header("anything without a colon 12"));
}

TEST(Mk21Export, LaunchDatesAndTimes) {
  struct DateCase {
    const char* text;
    bool ok;
    int first, second, year;  // month and day in the order written
  };
  // The refused texts fail in different ways: "Ap" has no digits where a group must start, "08/01"
  // gives two groups instead of three, the empty text gives none, and the blank before "12" is not
  // one of the separators.
  const DateCase dates[] = {
      {"08/01/2015", true, 8, 1, 2015},
      {"10/10/2000", true, 10, 10, 2000},
      {"1/7/99", true, 1, 7, 1999},
      {"28/04/2020", true, 28, 4, 2020},  // the order is edf_launch_date's
      {"2019-07-09", true, 7, 9, 2019},   // year first: month, day
      {" 07/23/2013 ", true, 7, 23, 2013},
      {"13/13/2020", true, 13, 13, 2020},  // the range test is the reader's
      {"01/17/1955", true, 1, 17, 1955},
      {"Ap/15/1999", false, 0, 0, 0},
      {"08/01", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"08/01/2015 12", false, 0, 0, 0},
  };
  for (const auto& c : dates) {
    SCOPED_TRACE(c.text);
    auto d = read_launch_date(c.text);
    // Has to be an ASSERT: it ends the test on a mismatch, so an empty result is never
    // dereferenced below.
    ASSERT_EQ(d.has_value(), c.ok);
    if (!d) continue;
    EXPECT_EQ(d->first, c.first);
    EXPECT_EQ(d->second, c.second);
    EXPECT_EQ(d->year, c.year);
  }
  auto t = read_launch_time("02:00:15");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->hour, 2);
  EXPECT_EQ(t->minute, 0);
  t = read_launch_time("23:59");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->minute, 59);
  EXPECT_FALSE(read_launch_time("2p:00:15"));
  // Four digits are still a valid group, but a time needs at least two groups.
  EXPECT_FALSE(read_launch_time("0200"));
  EXPECT_FALSE(read_launch_time(""));
}

TEST(Mk21Export, ColumnsFromTheHeadingLine) {
  struct Case {
    const char* line;
    bool heading;
    int depth, temperature, salinity;
  };
  // The literals are split after \xb0 because a C following it would be read as another hex digit
  // of the escape. Conductivity is not recorded but still takes a number, which puts salinity at
  // 4. A heading without temperature is accepted here; refusing it is left to the reader.
  const Case cases[] = {
      {"Depth (m) - Temperature (\xb0"
       "C) - Conductivity (mS/cm) - Salinity (ppt) - Sound Velocity "
       "(m/s) - Density (kg/m\xb3) - Status",
       true, 1, 2, 4},
      {"Depth (m) - Temperature (\xb0"
       "C) - Sound Velocity (m/s)",
       true, 1, 2, 0},
      {"Depth (m) - Sound Velocity (m/s)", true, 1, 0, 0},
      {"3847 Meters", false, 0, 0, 0},
      {"Depth - 3847 m", false, 0, 0, 0},
      {"Depth Coeff. 1   :  0.0", false, 0, 0, 0},
      {"// Depth (m) - Temperature", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto cols = heading_columns(c.line);
    ASSERT_EQ(cols.has_value(), c.heading);
    if (!cols) continue;
    EXPECT_EQ(cols->depth, c.depth);
    EXPECT_EQ(cols->temperature, c.temperature);
    EXPECT_EQ(cols->salinity, c.salinity);
  }
  EXPECT_EQ(field_number("Field3"), 3);
  EXPECT_EQ(field_number("field12"), 12);
  // A bare "Field" has no digits to convert, and the "s" of "Fields" is no digit; both give 0,
  // which the reader takes as no field line.
  EXPECT_EQ(field_number("Field"), 0);
  EXPECT_EQ(field_number("Fields"), 0);
  EXPECT_EQ(field_number("Num Data Fields"), 0);
}

TEST(Mk21Export, OlderLayoutWithMemoDigitsAndEnglishUnits) {
  TestRun t(kBlankLines);
  t.run.limits.value.fill(0.0f);
  // A leftover from an earlier cast; the temperature-only load must overwrite it with 0, as
  // checked further down.
  t.run.profile.salinity(2) = 35.5f;
  ASSERT_EQ(t.run.data_file.open(source_path("tests/fixtures/edf/memo_english.edf")), 0);
  read_sippican_header(t.run);

  const StationHeader& h = t.run.header;
  EXPECT_EQ(h.month, 12);
  EXPECT_EQ(h.day, 31);
  EXPECT_EQ(h.year, 2009);
  EXPECT_EQ(h.hour, 23);
  EXPECT_EQ(h.minute, 59);
  EXPECT_EQ(t.run.config.drop_number(), 417);
  EXPECT_EQ(h.lat_degrees, 7);
  EXPECT_EQ(h.lat_minutes, 5);
  EXPECT_EQ(h.lat_hemisphere, 'N');
  EXPECT_EQ(h.lon_degrees, 2);
  EXPECT_EQ(h.lon_minutes, 3);
  EXPECT_EQ(h.lon_hemisphere, 'E');

  // Neither memo line becomes a level; no salinity column: temperature only.
  ASSERT_EQ(h.level_count, 3);
  EXPECT_TRUE(t.run.temperature_only);
  // 30.48 m is 100 ft and 10 °C is 50 °F, so these values also cover the conversion to metric
  // units.
  EXPECT_NEAR(t.run.profile.depth(1), 30.48f, 1e-4);
  EXPECT_NEAR(t.run.profile.temperature(1), 10.0f, 1e-4);
  EXPECT_NEAR(t.run.profile.temperature(3), 8.0f, 1e-4);
  EXPECT_EQ(t.run.profile.salinity(2), 0.0f);

  std::string out = t.transcript();
  // Date and time are checked as soon as the second of the two lines is read, so the confirmation
  // follows directly on the echoed time line. It leaves out the seconds.
  EXPECT_NE(out.find("Date of Launch:  12/31/2009\nTime of Launch:  23:59:59\n"
                     "Time read YYMMDDHHMM= 09 12 31 23 59\n"),
            std::string::npos);
  EXPECT_NE(out.find("\n3847 Meters\n"), std::string::npos);
  EXPECT_NE(out.find("Latitude      :  7 5.4N\nPosition read= 07  5.40 N\n"), std::string::npos);
}

TEST(Mk21Export, NewerLayoutWithFieldLinesAndTimeBeforeDepth) {
  TestRun t(kBlankLines);
  t.run.limits.value.fill(0.0f);
  ASSERT_EQ(t.run.data_file.open(source_path("tests/fixtures/edf/data_fields.edf")), 0);
  read_sippican_header(t.run);

  const StationHeader& h = t.run.header;
  EXPECT_EQ(h.month, 2);
  EXPECT_EQ(h.day, 29);
  EXPECT_EQ(h.year, 2024);
  EXPECT_EQ(h.hour, 6);
  EXPECT_EQ(h.minute, 7);
  EXPECT_EQ(t.run.config.drop_number(), 293);
  EXPECT_EQ(h.lat_degrees, 48);
  EXPECT_EQ(h.lat_minutes, 3);
  EXPECT_EQ(h.lon_degrees, 126);
  EXPECT_EQ(h.lon_minutes, 28);
  EXPECT_EQ(h.lon_hemisphere, 'W');

  // Depth, temperature and salinity from fields 3, 4 and 6; the "Salinity"
  // label of the probe block is no column. The second row's frame is
  // written in letters only and still counts as a field.
  ASSERT_EQ(h.level_count, 3);
  EXPECT_FALSE(t.run.temperature_only);
  EXPECT_FLOAT_EQ(t.run.profile.depth(1), 2.137f);
  EXPECT_FLOAT_EQ(t.run.profile.temperature(1), 16.96f);
  EXPECT_FLOAT_EQ(t.run.profile.salinity(1), 33.65f);
  // If a frame ahead of the depth were not counted, the later fields would each move down one
  // place and field 3 would give the temperature, 16.58, as the depth.
  EXPECT_FLOAT_EQ(t.run.profile.depth(2), 3.274f);
  EXPECT_FLOAT_EQ(t.run.profile.temperature(2), 16.58f);
  EXPECT_FLOAT_EQ(t.run.profile.salinity(2), 33.70f);
  EXPECT_FLOAT_EQ(t.run.profile.depth(3), 4.411f);
  EXPECT_FLOAT_EQ(t.run.profile.temperature(3), -1.38f);
  EXPECT_FLOAT_EQ(t.run.profile.salinity(3), 33.61f);
}

// A small labelled file; the replacements change one line of it.
std::string labelled_file(const std::string& latitude = "47 49.33N",
                          const std::string& date = "08/01/2015",
                          const std::string& heading =
                              "Depth (m) - Temperature (C) - Conductivity (mS/cm) - Salinity (ppt)",
                          const std::string& sequence = "Sequence #    :  10\n") {
  // sequence brings its own line end, so an empty string removes that line altogether, while an
  // empty latitude or date leaves its label with no value. The two rows keep four tab-separated
  // fields whatever heading is passed.
  return "// This is a MK21 EXPORT DATA FILE  (EDF)\nDate of Launch:  " + date +
         "\nTime of Launch:  02:00:15\n" + sequence + "Latitude      :  " + latitude +
         "\nLongitude     :  70 52.7124W\nDisplay Units    :  Metric\n" + heading +
         "\n2.5\t28.88\t56.25\t34.38\n3.5\t28.90\t56.25\t34.40\n";
}

TEST(Mk21Export, EmptyOrMissingPositionIsAFormatError) {
  struct Case {
    const char* what;
    std::string text;
  };
  std::string no_latitude = labelled_file();
  // Erases from one label up to the next, so the line end goes too and no blank line is left
  // behind.
  no_latitude.erase(no_latitude.find("Latitude"),
                    no_latitude.find("Longitude") - no_latitude.find("Latitude"));
  const Case cases[] = {{"empty value", labelled_file("")}, {"no latitude line", no_latitude}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("CAST.EDF", c.text);
    TestRun t(kBlankLines);
    t.run.header.lat_degrees = 12;  // from an earlier cast
    t.run.header.lat_minutes = 34;
    ASSERT_EQ(t.run.data_file.open(dir.file("CAST.EDF")), 0);
    read_sippican_header(t.run);
    // Both cases hand the position check a blank text, which must replace the 12 and 34 set above
    // rather than leave another cast's position in the header.
    EXPECT_EQ(t.run.header.lat_degrees, 0);
    EXPECT_EQ(t.run.header.lat_minutes, 0);
    EXPECT_EQ(t.run.header.lon_degrees, 70);
    EXPECT_NE(t.transcript().find("Position format error.  Edit header before transmit."),
              std::string::npos);
    // A bad position does not refuse the cast: both data rows are still loaded.
    EXPECT_EQ(t.run.header.level_count, 2);
  }
}

TEST(Mk21Export, SoundSpeedProbeIsRefused) {
  TempDir dir;
  dir.write("S2_00174.EDF",
            labelled_file("19 31.19714N", "11/08/2007", "Depth (m) - Sound Velocity (m/s)"));
  TestRun t(kBlankLines);
  // Set to a nonzero count so that the 0 expected below can only come from the refusal.
  t.run.header.level_count = 40;
  ASSERT_EQ(t.run.data_file.open(dir.file("S2_00174.EDF")), 0);
  read_sippican_header(t.run);
  EXPECT_NE(t.transcript().find("*** ERROR No temperature column in Input File: "),
            std::string::npos);
  EXPECT_EQ(t.run.header.level_count, 0);
  EXPECT_EQ(t.run.header.status, 1);
}

TEST(Mk21Export, BadOrMissingFieldsStopNamingTheFile) {
  struct Case {
    const char* what;
    std::string text;
    const char* message_part;
  };
  std::string no_heading = labelled_file();
  // Erases to the end of the text, heading and rows alike, so the reader runs out of lines while
  // still looking for the data.
  no_heading.erase(no_heading.find("Depth (m)"));
  // The "no date" case keeps its label with an empty value, so it stops as a conversion error at
  // that line. The missing sequence number is noticed only after the heading has ended the header.
  const Case cases[] = {
      {"letters in the date", labelled_file("47 49.33N", "Au/01/2015"), "date of launch"},
      {"no date", labelled_file("47 49.33N", ""), "date of launch"},
      {"no sequence number",
       labelled_file("47 49.33N", "08/01/2015", "Depth (m) - Temperature (C)", ""),
       "sequence number"},
      {"ends before the data", no_heading, "End of file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("CAST.EDF", c.text);
    TestRun t(kBlankLines);
    ASSERT_EQ(t.run.data_file.open(dir.file("CAST.EDF")), 0);
    std::string message = testing::stop_message_of([&] { read_sippican_header(t.run); });
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
    EXPECT_NE(message.find("CAST.EDF"), std::string::npos) << message;
  }
}

// Labelled dates and times are checked as the fixed-column ones, the year
// as written (four digits from 1950 to a year after the clock).
TEST(Mk21Export, DamagedDatesAndTimesOfLaunchAreFormatErrors) {
  // The date and time given first are the ones labelled_file() writes and must change with it.
  // Each damaged value still splits into numbers, so it is the range check that has to refuse it,
  // not the conversion stop. 13/13 has no month in either order, 2023 is no leap year, and April
  // has 30 days. Second 61 is refused although the seconds are not stored.
  testing::expect_damaged_times_refused(
      labelled_file(), "08/01/2015", "02:00:15", "CAST.EDF",
      {
          {"08/01/2015", "08:69:38", "time of launch", "08:69:38"},
          {"08/01/2015", "25:00", "time of launch", "25:00"},
          {"08/01/2015", "02:00:61", "time of launch", "02:00:61"},
          {"13/13/2020", "02:00:15", "date of launch", "13/13/2020"},
          {"02/29/2023", "02:00:15", "date of launch", "02/29/2023"},
          {"01/15/4021", "02:00:15", "date of launch", "01/15/4021"},
          {"01/15/1300", "02:00:15", "date of launch", "01/15/1300"},
          {"01/17/0023", "02:00:15", "date of launch", "01/17/0023"},  // no 2023
          {"04/31/99", "02:00:15", "date of launch", "04/31/99"},
      },
      read_sippican_header);
}

}  // namespace
}  // namespace profsnd
