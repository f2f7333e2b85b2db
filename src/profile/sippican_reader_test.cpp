// The Sippican reader on files with the values in the fixed columns from 20
// on (the MK21 export files read by label are in mk21_export_reader_test).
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

// A header line: the label in columns 1-19, the value from column 20 on.
std::string at20(const std::string& label, const std::string& value) {
  std::string line = label;
  line.resize(19, ' ');
  return line + value + "\n";
}

struct FixedFile {
  std::string before_drop;              // lines between the time and the drop number
  std::string probe = "XCTD";           // from column 20; column 24 'T' = temperature only
  std::string units = "Display Units";  // label of the units line
  char unit = 'M';                      // column 24 of the units line
  std::string data = "\t2.0\t20.51\t50.12\t34.21\n\t3.0\t20.40\t50.00\t34.25\n";

  std::string text() const {
    std::string units_line = units;
    units_line.resize(23, ' ');
    return at20("Date of Launch", "04/15/99") + at20("Time of Launch", "13:31:48") + before_drop +
           at20("Sequence #", "7") + at20("Latitude", "47 49.33N") +
           at20("Longitude", "125 22.16W") + at20("Serial #", "1") + at20("Probe Type", probe) +
           units_line + unit + "\n" + data;
  }
};

void read_file(TestRun& t, const TempDir& dir, const std::string& text) {
  dir.write("CAST.EDF", text);
  ASSERT_EQ(t.run.data_file.open(dir.file("CAST.EDF")), 0);
  read_sippican_header(t.run);
}

TEST(SippicanReader, FixedColumnFileWithTemperatureOnlyProbeAndEnglishUnits) {
  TestRun t(kBlankLines);
  t.run.limits.value.fill(0.0f);
  t.run.profile.salinity(1) = 99.0f;
  ASSERT_EQ(t.run.data_file.open(source_path("tests/fixtures/edf/fixed_columns.edf")), 0);
  read_sippican_header(t.run);

  const StationHeader& h = t.run.header;
  EXPECT_EQ(h.vertical_code, 'M');
  EXPECT_EQ(h.month, 4);
  EXPECT_EQ(h.day, 15);
  EXPECT_EQ(h.year, 1999);
  EXPECT_EQ(h.hour, 13);
  EXPECT_EQ(h.minute, 31);
  // The labelled line between the time and the sequence number is passed over.
  EXPECT_EQ(t.run.config.drop_number(), 12);
  // Digits of the labels (columns 1-18) are never taken as degrees.
  EXPECT_EQ(h.lat_degrees, 47);
  EXPECT_EQ(h.lat_minutes, 49);
  EXPECT_EQ(h.lat_hemisphere, 'N');
  EXPECT_EQ(h.lon_degrees, 125);
  EXPECT_EQ(h.lon_minutes, 23);
  EXPECT_EQ(h.lon_hemisphere, 'W');

  ASSERT_EQ(h.level_count, 3);
  EXPECT_TRUE(t.run.temperature_only);
  EXPECT_NEAR(t.run.profile.depth(1), 30.48f, 1e-4);
  EXPECT_NEAR(t.run.profile.temperature(1), 10.0f, 1e-4);
  EXPECT_NEAR(t.run.profile.depth(3), 91.44f, 1e-3);
  EXPECT_NEAR(t.run.profile.temperature(3), 8.0f, 1e-4);

  std::string out = t.transcript();
  EXPECT_NE(out.find("// Sippican XCTD export, fixed columns\n"), std::string::npos);
  EXPECT_NE(out.find("Time read YYMMDDHHMM= 99 04 15 13 31\n"), std::string::npos);
  EXPECT_NE(out.find("Position read= 47 49.33 N\n"), std::string::npos);
  EXPECT_NE(out.find("Position read=125 22.50 W\n"), std::string::npos);
}

TEST(SippicanReader, ProbeAndUnitLines) {
  struct Case {
    const char* what;
    FixedFile file;
    bool temperature_only;
    bool metric;
  };
  FixedFile salinity_probe;
  FixedFile english;
  english.unit = 'E';
  FixedFile drop_after_extra_lines;
  drop_after_extra_lines.before_drop = at20("Ship", "ATLANTIS") + at20("Cruise", "AT-15");
  FixedFile temperature_only;
  temperature_only.probe = "T-7 T";
  const Case cases[] = {
      {"salinity probe, metric", salinity_probe, false, true},
      {"E in column 24 of the units line", english, false, false},
      {"labelled lines before the drop number", drop_after_extra_lines, false, true},
      {"T in column 24 of the probe line", temperature_only, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    TestRun t(kBlankLines);
    t.run.limits.value.fill(0.0f);
    read_file(t, dir, c.file.text());
    EXPECT_EQ(t.run.config.drop_number(), 7);
    ASSERT_EQ(t.run.header.level_count, 2);
    EXPECT_EQ(t.run.temperature_only, c.temperature_only);
    float depth = c.metric ? 2.0f : 2.0f * 0.3048f;
    EXPECT_NEAR(t.run.profile.depth(1), depth, 1e-5);
    EXPECT_NEAR(t.run.profile.salinity(2), c.temperature_only ? 0.0f : 34.25f, 1e-5);
  }
}

TEST(SippicanReader, DataRowsFoundWithinEightLinesAfterTheProbeType) {
  // Further header lines and comments after the units line: the first row
  // that begins with a tab is the first level.
  FixedFile file;
  file.data = "// note\n" + at20("Noise", "none") + file.data;
  TempDir dir;
  TestRun t(kBlankLines);
  read_file(t, dir, file.text());
  EXPECT_EQ(t.run.header.level_count, 2);
  EXPECT_FLOAT_EQ(t.run.profile.temperature(1), 20.51f);
}

TEST(SippicanReader, UnreadableDateOrTimeOrShortFileStopsNamingTheFile) {
  struct Case {
    const char* what;
    std::string text;
    const char* message_part;
  };
  FixedFile good;
  std::string text = good.text();
  std::string letters_in_date = text;
  letters_in_date.replace(letters_in_date.find("04/15"), 5, "Ap/15");
  std::string letters_in_time = text;
  letters_in_time.replace(letters_in_time.find("13:31"), 5, "1p:31");
  const Case cases[] = {
      {"letters in the date", letters_in_date, "date of launch"},
      {"letters in the time", letters_in_time, "time of launch"},
      {"no line reads as a drop number",
       at20("Date of Launch", "04/15/99") + at20("Time of Launch", "13:31:48") +
           at20("Ship", "ATLANTIS"),
       "End of file"},
      {"ends after the probe type", text.substr(0, text.find("Display Units")), "End of file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    TestRun t(kBlankLines);
    std::string message = testing::stop_message_of([&] { read_file(t, dir, c.text); });
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
    EXPECT_NE(message.find("CAST.EDF"), std::string::npos) << message;
  }
}

// The date and time of launch in the fixed columns, checked: an impossible
// one, or one with a number missing or too many, refuses the cast.
TEST(SippicanReader, DamagedDatesAndTimesOfLaunchAreFormatErrors) {
  testing::expect_damaged_times_refused(
      FixedFile().text(), "04/15/99", "13:31:48", "CAST.EDF",
      {
          {"04/15/99", "08:69:38", "time of launch", "08:69:38"},  // once sent as 0869/
          {"04/15/99", "24:00:00", "time of launch", "24:00:00"},
          {"04/15/99", "13:31:60", "time of launch", "13:31:60"},
          {"04/15/99", "13:  :48", "time of launch", "13:  :48"},
          {"04/15/99", "13:31:  ", "time of launch", "13:31:"},
          {"32/15/99", "13:31:48", "date of launch", "32/15/99"},
          {"02/30/00", "13:31:48", "date of launch", "02/30/00"},
          {"04/31/99", "13:31:48", "date of launch", "04/31/99"},
          {"04/15/  ", "13:31:48", "date of launch", "04/15/"},
          // The year has two columns: 2004 is no year 20.
          {"04/15/2004", "13:31:48", "date of launch", "04/15/2004"},
          {"04/15/99", "13:31:48 5", "time of launch", "13:31:48 5"},
      },
      read_sippican_header);
}

}  // namespace
}  // namespace profsnd
