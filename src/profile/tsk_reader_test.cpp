#include <gtest/gtest.h>

#include <string>

#include "profile/instrument_readers.h"
#include "runtime/fixed_text.h"
#include "testkit/format_errors.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::source_path;
using testing::TempDir;
using testing::TestRun;

// Answers for the pauses (position errors, the loader's line count).
constexpr const char* kBlankLines = "\n\n\n\n";

std::string run_stop_message(TestRun& t) {
  return testing::stop_message_of([&] { read_tsk_header(t.run); });
}

// Seven header lines in the fixed order, then the data rows.
std::string cast(const std::string& date_line, const std::string& longitude,
                 const std::string& latitude) {
  return date_line + "\n" + longitude + "\n" + latitude +
         "\nPROBE   ,XCTD-1\nSERIAL  ,1\nRECORDER,MK-100\nDEPTH,TEMP,COND,SALT\n"
         "2.0,20.51,50.12,34.21\n3.5,20.48,50.10,34.22\n";
}

TEST(TskReader, CommentLinesBeforeAndBetweenHeaderLines) {
  TestRun t(kBlankLines);
  ASSERT_EQ(t.run.data_file.open(source_path("tests/fixtures/tsk/comments.csv")), 0);
  read_tsk_header(t.run);
  const StationHeader& h = t.run.header;
  EXPECT_EQ(h.year, 2004);
  EXPECT_EQ(h.month, 7);
  EXPECT_EQ(h.day, 15);
  EXPECT_EQ(h.hour, 13);
  EXPECT_EQ(h.minute, 5);
  // The longitude label holds no W: the value's E stands; 30.5 rounds up.
  EXPECT_EQ(h.lon_degrees, 140);
  EXPECT_EQ(h.lon_minutes, 31);
  EXPECT_EQ(h.lon_hemisphere, 'E');
  EXPECT_EQ(h.lat_degrees, 35);
  EXPECT_EQ(h.lat_minutes, 10);
  EXPECT_EQ(h.lat_hemisphere, 'N');

  // The data begin at the eighth line that is not a comment.
  ASSERT_EQ(h.status, 0);
  ASSERT_EQ(h.level_count, 4);
  EXPECT_FLOAT_EQ(t.run.profile.depth(1), 2.0f);
  EXPECT_FLOAT_EQ(t.run.profile.temperature(1), 20.51f);
  EXPECT_FLOAT_EQ(t.run.profile.salinity(1), 34.21f);
  EXPECT_FLOAT_EQ(t.run.profile.depth(4), 10.0f);
  EXPECT_FLOAT_EQ(t.run.profile.salinity(4), 34.30f);

  std::string out = t.transcript();
  EXPECT_NE(out.find("// ship: training cast\n"), std::string::npos);
  EXPECT_NE(out.find("// probe serial 04061234\n"), std::string::npos);
  EXPECT_NE(out.find("Time read YYMMDDHHMM= 04 07 15 13 05\n"), std::string::npos);
  EXPECT_NE(out.find("Position read=140 30.50 E\n"), std::string::npos);
  EXPECT_NE(out.find("Position read= 35 10.25 N\n"), std::string::npos);
  // Read once as a header line, then again as data by the loader.
  EXPECT_NE(out.find("DEPTH,TEMP,COND,SALT\n"), std::string::npos);
  EXPECT_NE(out.find("Read    4 depths."), std::string::npos);
}

TEST(TskReader, BadPositionIsReportedAndReadingGoesOn) {
  TempDir dir;
  dir.write("BAD.CSV", cast("DATE    ,04/07/15  13:05", "LON 140 30.5 E", "LAT 91 00 N"));
  TestRun t(kBlankLines);
  t.run.header.lat_degrees = 12;
  t.run.header.lat_minutes = 34;
  ASSERT_EQ(t.run.data_file.open(dir.file("BAD.CSV")), 0);
  read_tsk_header(t.run);
  EXPECT_EQ(t.run.header.lat_degrees, 0);
  EXPECT_EQ(t.run.header.lat_minutes, 0);
  EXPECT_EQ(t.run.header.lon_degrees, 140);
  EXPECT_NE(t.transcript().find("Position format error.  Edit header before transmit."),
            std::string::npos);
  EXPECT_EQ(t.run.header.status, 0);
  EXPECT_EQ(t.run.header.level_count, 2);
}

TEST(TskReader, BlanksInTheDateColumnsAreIgnored) {
  TempDir dir;
  dir.write("BLANKS.CSV", cast("DATE    , 4/ 7/ 5   3: 5", "140 30 E", "35 10 N"));
  TestRun t(kBlankLines);
  ASSERT_EQ(t.run.data_file.open(dir.file("BLANKS.CSV")), 0);
  read_tsk_header(t.run);
  const StationHeader& h = t.run.header;
  EXPECT_EQ(h.year, 2004);
  EXPECT_EQ(h.month, 7);
  EXPECT_EQ(h.day, 5);
  EXPECT_EQ(h.hour, 3);
  EXPECT_EQ(h.minute, 5);
  EXPECT_NE(t.transcript().find("Time read YYMMDDHHMM= 04 07 05 03 05\n"), std::string::npos);
}

TEST(TskReader, UnreadableDateOrShortFileStopsNamingTheFile) {
  struct Case {
    const char* name;
    std::string contents;
    const char* message_part;
  };
  const Case cases[] = {
      {"LETTERS.CSV", cast("DATE    ,04/Jl/15  13:05", "140 30 E", "35 10 N"), "Conversion error"},
      {"HOUR.CSV", cast("DATE    ,04/07/15  1x:05", "140 30 E", "35 10 N"), "Conversion error"},
      // A sign or a tab is no digit either: no month -7, no hour read past a tab.
      {"SIGN.CSV", cast("DATE    ,04/-7/15  13:05", "140 30 E", "35 10 N"), "Conversion error"},
      {"TAB.CSV", cast("DATE    ,04/07/15  13:\t5", "140 30 E", "35 10 N"), "Conversion error"},
      // Only six of the seven header lines and no data line.
      {"SHORT.CSV", "DATE    ,04/07/15  13:05\n140 30 E\n35 10 N\nA\nB\nC\n", "End of file"},
      {"EMPTY.CSV", "", "End of file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write(c.name, c.contents);
    TestRun t(kBlankLines);
    ASSERT_EQ(t.run.data_file.open(dir.file(c.name)), 0);
    std::string message = run_stop_message(t);
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
    EXPECT_NE(message.find(c.name), std::string::npos) << message;
  }
}

// A date or time the cast cannot have, or a number missing from the line or
// one too many, refuses the cast: no data are loaded and the header keeps
// its date.
TEST(TskReader, DamagedDatesAndTimesAreFormatErrors) {
  const std::string line = "DATE    ,";
  auto c = [&](const char* date, const char* time, const char* item) {
    return testing::DamagedTime{date, time, item, std::string(trimmed(line + date + "  " + time))};
  };
  testing::expect_damaged_times_refused(
      cast(line + "04/07/15  13:05", "140 30 E", "35 10 N"), "04/07/15", "13:05", "CAST.CSV",
      {
          c("04/07/15", "81:00", "time"),  // once sent as 8100/
          c("04/07/15", "24:00", "time"),
          c("04/07/15", "13:60", "time"),
          c("04/13/15", "13:05", "date"),
          c("04/00/15", "13:05", "date"),
          c("04/06/31", "13:05", "date"),
          c("03/02/29", "13:05", "date"),
          c("04/07/15", "  :05", "date and time line"),
          c("04/07/15", "", "date and time line"),
          c("04/07/  ", "13:05", "date and time line"),
          c("04/07/15", "13:055", "date and time line"),  // once read as 13:05
          c("04/07/15", "13:05:301", "date and time line"),
          c("04/07/15", "13:05:60", "time"),
      },
      read_tsk_header);
  // 29 February of a leap year (04 is 2004), with the seconds written.
  TempDir dir;
  dir.write("LEAP.CSV", cast("DATE    ,04/02/29  23:59:30", "140 30 E", "35 10 N"));
  TestRun t(kBlankLines);
  ASSERT_EQ(t.run.data_file.open(dir.file("LEAP.CSV")), 0);
  read_tsk_header(t.run);
  EXPECT_EQ(t.run.header.status, 0);
  EXPECT_EQ(t.run.header.day, 29);
}

// The MK-130/MK-150 header record: a four-digit year and the seconds.
TEST(TskReader, DamagedHeaderRecordDatesAndTimesAreFormatErrors) {
  testing::expect_damaged_times_refused(
      testing::read_text(source_path("tests/fixtures/layouts/MK130T07.XBT")), "20230105", "231559",
      "CAST.XBT",
      {
          {"20230230", "231559", "date", "20230230"},
          {"20231305", "231559", "date", "20231305"},
          {"40210105", "231559", "date", "40210105"},
          {"13000105", "231559", "date", "13000105"},
          {"00230105", "231559", "date", "00230105"},  // no 2023
          {"20230105", "241559", "time", "241559"},
          {"20230105", "236959", "time", "236959"},
          {"20230105", "231560", "time", "231560"},
      },
      read_tsk_header);
}

}  // namespace
}  // namespace profsnd
