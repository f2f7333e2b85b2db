#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/calendar.h"
#include "profile/instrument_readers.h"
#include "testkit/format_errors.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TempDir;
using testing::TestRun;

// Reads a header text through read_seabird_header; the script answers the
// pause of a position error.
struct HeaderRead {
  explicit HeaderRead(const std::string& contents, const std::string& script = "\n\n\n")
      : t(script) {
    dir.write("CAST.HDR", contents);
    EXPECT_EQ(t.run.data_file.open(dir.file("CAST.HDR")), 0);
  }
  void read() { read_seabird_header(t.run); }
  StationHeader& h() { return t.run.header; }
  TempDir dir;
  TestRun t;
};

void expect_time(const StationHeader& h, int year, int month, int day, int hour, int minute) {
  EXPECT_EQ(h.year, year);
  EXPECT_EQ(h.month, month);
  EXPECT_EQ(h.day, day);
  EXPECT_EQ(h.hour, hour);
  EXPECT_EQ(h.minute, minute);
}

TEST(SeabirdHeader, ReadsTheFourKeysWithTheirEchoes) {
  HeaderRead r(
      "* Sea-Bird SBE 9 Data File:\n"
      "* System UpLoad Time = Jul 22 1999 13:31:48\n"
      "** Latitude: 47 49.33 N\n"
      "** Longitude: 125 22.16 W\n"
      "** Time Zone: -5\n"
      "*END*\n");
  r.h().status = 1;
  r.read();
  expect_time(r.h(), 1999, 7, 22, 18, 31);
  EXPECT_EQ(r.h().lat_degrees, 47);
  EXPECT_EQ(r.h().lat_minutes, 49);
  EXPECT_EQ(r.h().lat_hemisphere, 'N');
  EXPECT_EQ(r.h().lon_degrees, 125);
  EXPECT_EQ(r.h().lon_minutes, 22);
  EXPECT_EQ(r.h().lon_hemisphere, 'W');
  EXPECT_EQ(r.h().status, 0);
  EXPECT_EQ(r.t.transcript(),
            "* System UpLoad Time = Jul 22 1999 13:31:48\n"
            "Time read YYYYMMDDHHMM=1999 07 22 13 31\n"
            "** Latitude: 47 49.33 N\n"
            "Position read= 47 49.33 N\n"
            "** Longitude: 125 22.16 W\n"
            "Position read=125 22.16 W\n"
            "** Time Zone: -5\n"
            "-05\n"
            "GMT Time YYYYMMDDHHMM=1999 07 22 18 31\n");
}

TEST(SeabirdHeader, TimeZoneMovesTheDateOverYearAndLeapDay) {
  struct Case {
    const char* upload;
    const char* zone;
    int year, month, day, hour, minute;
    const char* gmt_record;
  } cases[] = {
      {"Dec 31 1999 22:10:00", "-5", 2000, 1, 1, 3, 10, "GMT Time YYYYMMDDHHMM=2000 01 01 03 10\n"},
      {"Mar 01 2000 01:00:00", "+3", 2000, 2, 29, 22, 0, "GMT Time YYYYMMDDHHMM=2000 02 29 22 00\n"},
      {"Mar 01 2000 01:00:00", " 3", 2000, 2, 29, 22, 0, "GMT Time YYYYMMDDHHMM=2000 02 29 22 00\n"},
      // The ends of the zones places keep.
      {"Mar 01 2000 01:00:00", "-12", 2000, 3, 1, 13, 0, "-12\nGMT Time YYYYMMDDHHMM=2000 03 01 13 00\n"},
      {"Mar 01 2000 01:00:00", "+14", 2000, 2, 29, 11, 0, " 14\nGMT Time YYYYMMDDHHMM=2000 02 29 11 00\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.upload) + " zone " + c.zone);
    HeaderRead r(std::string("* System UpLoad Time = ") + c.upload + "\n** Time Zone: " + c.zone + "\n");
    r.read();
    expect_time(r.h(), c.year, c.month, c.day, c.hour, c.minute);
    EXPECT_NE(r.t.transcript().find(c.gmt_record), std::string::npos) << r.t.transcript();
  }
}

TEST(SeabirdHeader, ZeroOrMissingTimeZoneLeavesTheTime) {
  for (const char* zone_line : {"** Time Zone: 0\n", "** Time Zone: \n", ""}) {
    SCOPED_TRACE(zone_line);
    HeaderRead r(std::string("* System UpLoad Time = Dec 31 1999 22:10:00\n") + zone_line);
    r.read();
    expect_time(r.h(), 1999, 12, 31, 22, 10);
    EXPECT_EQ(r.t.transcript().find("GMT Time"), std::string::npos);
  }
}

// A zone outside -12 to +14 hours, which no place keeps, would move the date
// by days: the cast is refused, in the .HDR pair and in a .cnv whose time
// the zone moves. A .cnv's NMEA time is GMT already and reads no zone.
TEST(SeabirdHeader, ATimeZoneNoPlaceOnEarthKeepsRefusesTheCast) {
  const std::string position = "** Latitude: 47 49.33 N\n** Longitude: 125 22.16 W\n";
  const std::string upload = "* System UpLoad Time = Dec 31 1999 22:10:00\n";
  for (const char* zone : {"99", "-13", "+15", "15", "-99", "1000"}) {
    for (const std::string& head : {upload, "# start_time = Dec 31 1999 21:00:00\n" + upload}) {
      const bool cnv = head != upload;
      SCOPED_TRACE(std::string(zone) + (cnv ? " .cnv" : " .HDR"));
      HeaderRead r(head + position + "** Time Zone: " + zone + "\n");
      r.h().level_count = 40;
      if (cnv) read_cnv_header(r.t.run);
      else r.read();
      testing::expect_format_error_refusal(r.t, "time zone", zone);
      EXPECT_EQ(r.t.transcript().find("GMT Time"), std::string::npos) << r.t.transcript();
    }
  }
  HeaderRead r("* NMEA UTC (Time) = Jan 01 2000  03:10:00\n" + upload + position + "** Time Zone: 99\n");
  read_cnv_header(r.t.run);
  expect_time(r.h(), 2000, 1, 1, 3, 10);
  EXPECT_EQ(r.h().status, 0);
}

TEST(SeabirdHeader, KeysInAnyOrderAndAMissingPositionRefusesTheCast) {
  HeaderRead r(
      "** Time Zone = 2\n"
      "** Longitude: 12 30 E\n"
      "* Latitude/Longitude added to scan\n"
      "* System UpLoad Time = Feb 10 2024 07:05:14\n");
  // The latitude of an earlier cast must not survive into this one.
  r.h().lat_degrees = 33;
  r.h().lat_minutes = 12;
  r.h().lat_hemisphere = 'S';
  r.read();
  expect_time(r.h(), 2024, 2, 10, 5, 5);
  EXPECT_EQ(r.h().lat_degrees, 0);
  EXPECT_EQ(r.h().lat_minutes, 0);
  EXPECT_EQ(r.h().lat_hemisphere, 'N');
  EXPECT_EQ(r.h().lon_degrees, 12);
  EXPECT_EQ(r.h().lon_minutes, 30);
  EXPECT_EQ(r.h().lon_hemisphere, 'E');
  EXPECT_FALSE(r.t.run.position_error_file.empty());  // the main sequence makes no report
  std::string tr = r.t.transcript();
  EXPECT_NE(tr.find("Position format error.  Edit header before transmit."), std::string::npos) << tr;
  // The line without a separator is neither echoed nor read.
  EXPECT_EQ(tr.find("added to scan"), std::string::npos);
}

TEST(SeabirdHeader, WithoutUploadTimeThereIsNoReport) {
  // The time zone still works on the date held before, but the cast is
  // refused: that date belongs to no cast of this file.
  HeaderRead r("** Latitude: 47 49.33 N\n** Longitude: 125 22.16 W\n** Time Zone: -3\n");
  r.h().year = 2023;
  r.h().month = 12;
  r.h().day = 31;
  r.h().hour = 22;
  r.h().minute = 0;
  r.read();
  expect_time(r.h(), 2024, 1, 1, 1, 0);
  EXPECT_EQ(r.h().status, 1);
  EXPECT_NE(r.t.transcript().find("*** ERROR No System UpLoad Time in header file: " + r.dir.file("CAST.HDR")),
            std::string::npos)
      << r.t.transcript();
}

TEST(SeabirdHeader, FirstPositionLineFromTheTopWins) {
  HeaderRead r(
      "* NMEA Latitude = 47 49.33 N\n"
      "* NMEA Longitude = 071 29.68 W\n"
      "** Latitude: 10 00.00 S\n"
      "** Longitude: 20 00.00 E\n");
  r.read();
  EXPECT_EQ(r.h().lat_degrees, 47);
  EXPECT_EQ(r.h().lat_hemisphere, 'N');
  EXPECT_EQ(r.h().lon_degrees, 71);
  EXPECT_EQ(r.h().lon_minutes, 30);
}

TEST(SeabirdHeader, EqualsSeparatorWinsOverColon) {
  // "Time: x" stands before "= " in the line; the value follows the "= ".
  HeaderRead r("* System UpLoad Time: local = Jan 02 2001 03:04:05\n");
  r.read();
  expect_time(r.h(), 2001, 1, 2, 3, 4);
}

TEST(SeabirdHeader, MonthNamesInCapitalsAreTheirMonths) {
  HeaderRead r("* System UpLoad Time = JUL 22 1999 13:31:48\n");
  r.read();
  expect_time(r.h(), 1999, 7, 22, 13, 31);
  HeaderRead lower("* System UpLoad Time = dec 02 1999 13:31:48\n");
  lower.read();
  expect_time(lower.h(), 1999, 12, 2, 13, 31);
}

TEST(SeabirdHeader, BadPositionIsReportedAndTheCastRefused) {
  HeaderRead r(
      "** Latitude: 91 00 N\n"
      "** Longitude:\n"
      "* System UpLoad Time = Jul 22 1999 13:31:48\n",
      "\n\n");
  r.h().lat_degrees = 47;
  r.h().lat_minutes = 49;
  r.h().lon_degrees = 125;
  r.h().lon_minutes = 22;
  r.read();
  EXPECT_EQ(r.h().lat_degrees, 0);
  EXPECT_EQ(r.h().lat_minutes, 0);
  // A label with no value is refused rather than keeping the earlier cast's
  // longitude.
  EXPECT_EQ(r.h().lon_degrees, 0);
  EXPECT_EQ(r.h().lon_minutes, 0);
  EXPECT_EQ(r.h().month, 7);
  EXPECT_FALSE(r.t.run.position_error_file.empty());
  std::string tr = r.t.transcript();
  std::size_t first = tr.find("Position format error.  Edit header before transmit.");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(tr.find("Position format error.", first + 1), std::string::npos) << tr;
}

TEST(SeabirdHeader, LettersInANumericFieldStopTheRunNamingTheFile) {
  for (const char* text : {"* System UpLoad Time = Jul 2x 1999 13:31:48\n",
                           "* System UpLoad Time = Jul 22 1999 1a:31:48\n",
                           "** Time Zone: EST\n"}) {
    SCOPED_TRACE(text);
    HeaderRead r(text);
    auto stop = testing::stop_of([&] { r.read(); });
    ASSERT_TRUE(stop) << "no stop";
    EXPECT_NE(stop->exit_code, 0);
    EXPECT_NE(stop->message.find("CAST.HDR"), std::string::npos) << stop->message;
  }
}

TEST(SeabirdHeader, HeaderWithoutAnyKey) {
  HeaderRead r("* Sea-Bird SBE 9 Data File:\n*END*\n");
  r.h().year = 1998;
  r.h().lat_degrees = 47;
  r.h().lon_degrees = 125;
  r.read();
  EXPECT_EQ(r.h().year, 1998);
  EXPECT_EQ(r.h().lat_degrees, 0);
  EXPECT_EQ(r.h().lon_degrees, 0);
  EXPECT_EQ(r.h().status, 1);
  std::string tr = r.t.transcript();
  EXPECT_NE(tr.find("*** ERROR No System UpLoad Time"), std::string::npos) << tr;
  EXPECT_EQ(tr.find("Sea-Bird SBE 9"), std::string::npos);
}

TEST(SeabirdHeader, RealSeasaveHeaders) {
  struct Case {
    const char* file;
    int year, month, day, hour, minute, lat_deg, lat_min, lon_deg, lon_min;
  } cases[] = {
      {"Stn_1.hdr", 2024, 4, 22, 7, 7, 43, 34, 69, 46},
      {"EN718_CTD01.hdr", 2024, 6, 19, 20, 26, 38, 47, 71, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TestRun t;
    ASSERT_EQ(t.run.data_file.open(testing::source_path(std::string("tests/fixtures/seabird/") + c.file)), 0);
    read_seabird_header(t.run);
    expect_time(t.run.header, c.year, c.month, c.day, c.hour, c.minute);
    EXPECT_EQ(t.run.header.lat_degrees, c.lat_deg);
    EXPECT_EQ(t.run.header.lat_minutes, c.lat_min);
    EXPECT_EQ(t.run.header.lat_hemisphere, 'N');
    EXPECT_EQ(t.run.header.lon_degrees, c.lon_deg);
    EXPECT_EQ(t.run.header.lon_minutes, c.lon_min);
    EXPECT_EQ(t.run.header.lon_hemisphere, 'W');
    EXPECT_EQ(t.run.header.status, 0);
  }
}

// The cast's time in a .cnv file: the GPS time first (already GMT), then the
// instrument's start time (moved by the time zone like the upload time),
// then the upload time; the line used is echoed with the time read.
TEST(CnvHeader, CastTimeFromTheBestLineOfTheHeader) {
  const std::string upload = "* System UpLoad Time = Sep 24 2011 07:52:18\n";
  const std::string nmea = "* NMEA UTC (Time) = Aug 24 2011  07:55:20\n";
  const std::string start = "# start_time = Aug 23 2011 23:10:04 [Instrument's time stamp, header]\n";
  const std::string zone = "** Time Zone: 3\n";
  const std::string position = "** Lat:  21;28;17.89274 N\n** Lon: 158 01.5 W\n";
  struct Case {
    std::string header;
    const char* line_used;
    CalendarTime time;
  } cases[] = {
      {upload + position + nmea + start + zone, "* NMEA UTC (Time) = Aug 24 2011  07:55:20", {2011, 8, 24, 7, 55}},
      {upload + position + start, "# start_time = Aug 23 2011 23:10:04", {2011, 8, 23, 23, 10}},
      {upload + position + start + zone, "# start_time = Aug 23 2011 23:10:04", {2011, 8, 23, 20, 10}},
      // An NMEA line of the time alone holds no date.
      {upload + position + "* NMEA UTC (Time) = 07:55:20\n" + start, "# start_time = Aug 23 2011",
       {2011, 8, 23, 23, 10}},
      {upload + position + zone, "* System UpLoad Time = Sep 24 2011 07:52:18", {2011, 9, 24, 4, 52}},
      // A start time a century off (old software's year 1903 for 2003).
      {upload + position + "# start_time = Sep 24 1911 07:40:00\n", "* System UpLoad Time = Sep 24 2011",
       {2011, 9, 24, 7, 52}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    HeaderRead r(c.header);
    read_cnv_header(r.t.run);
    expect_time(r.h(), c.time.year, c.time.month, c.time.day, c.time.hour, c.time.minute);
    EXPECT_EQ(r.h().status, 0);
    EXPECT_EQ(r.h().lat_degrees, 21);
    EXPECT_EQ(r.h().lat_minutes, 28);
    EXPECT_EQ(r.h().lon_degrees, 158);
    EXPECT_EQ(r.h().lon_minutes, 2);
    const std::string tr = r.t.transcript();
    const std::size_t used = tr.find(c.line_used);
    ASSERT_NE(used, std::string::npos) << tr;
    EXPECT_EQ(tr.find("Time read YYYYMMDDHHMM="), tr.find('\n', used) + 1) << tr;
    EXPECT_EQ(tr.find("Time read YYYYMMDDHHMM=", tr.find('\n', used) + 1 + 1), std::string::npos) << tr;
  }
}

// A start time that is passed over says why: a year or more before the
// upload, after it (the instrument's clock ahead of the PC's), or a date
// that is none.
TEST(CnvHeader, PassedOverStartTimeSaysWhy) {
  const std::string head = "* System UpLoad Time = Sep 24 2011 07:52:18\n** Lat: 10 30 N\n** Lon: 20 15 E\n";
  struct Case {
    const char* start;
    const char* record;
  } cases[] = {
      {"# start_time = Sep 24 1911 07:40:00\n", "Start time more than a year from the upload time: not used.\n"},
      {"# start_time = Sep 26 2011 07:40:00\n", "Start time later than the upload time: not used.\n"},
      {"# start_time = Sep 32 2011 07:40:00\n",
       "Format error in the start time (\"Sep 32 2011 07:40:00\"): not used.\n"},
      {"# start_time = Sep 31 2011 07:40:00\n",
       "Format error in the start time (\"Sep 31 2011 07:40:00\"): not used.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    HeaderRead r(head + c.start);
    read_cnv_header(r.t.run);
    expect_time(r.h(), 2011, 9, 24, 7, 52);
    const std::string tr = r.t.transcript();
    EXPECT_NE(tr.find(std::string(c.record) + "* System UpLoad Time = Sep 24 2011 07:52:18\n"), std::string::npos)
        << tr;
  }
  // Within the day's grace for two clocks the start time is the cast's.
  HeaderRead r(head + "# start_time = Sep 24 2011 20:00:00\n");
  read_cnv_header(r.t.run);
  expect_time(r.h(), 2011, 9, 24, 20, 0);
  EXPECT_EQ(r.t.transcript().find("not used"), std::string::npos) << r.t.transcript();
}

TEST(CnvHeader, WithoutAnyTimeThereIsNoReport) {
  HeaderRead r("** Lat: 10 30 N\n** Lon: 20 15 E\n# start_time = 12:00:00\n");
  read_cnv_header(r.t.run);
  EXPECT_EQ(r.h().status, 1);
  EXPECT_NE(r.t.transcript().find("*** ERROR No System UpLoad Time"), std::string::npos);
}

// The pair keeps its upload time; a GPS time more than 30 minutes away is
// named beside it.
TEST(SeabirdHeader, NmeaTimeFarFromTheUploadTimeIsWarnedOf) {
  const std::string head = "* System UpLoad Time = Sep 24 2011 07:52:18\n** Latitude: 2 0.07 S\n"
                           "** Longitude: 38 0.39 W\n";
  struct Case {
    const char* nmea;
    bool warned;
  } cases[] = {
      {"* NMEA UTC (Time) = Aug 24 2011  07:55:20\n", true},
      {"* NMEA UTC (Time) = Sep 24 2011  08:22:18\n", false},
      {"* NMEA UTC (Time) = Sep 24 2011  08:23:00\n", true},
      {"* NMEA UTC (Time) = 07:55:20\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nmea);
    HeaderRead r(head + c.nmea);
    r.read();
    expect_time(r.h(), 2011, 9, 24, 7, 52);
    EXPECT_EQ(r.h().status, 0);
    const std::string tr = r.t.transcript();
    EXPECT_EQ(tr.find("*** WARNING Upload time 2011 09 24 07 52 GMT, NMEA UTC ") != std::string::npos,
              c.warned)
        << tr;
  }
  HeaderRead r(head + "** Time Zone: -5\n* NMEA UTC (Time) = Sep 24 2011  12:52:00\n");
  r.read();
  EXPECT_EQ(r.t.transcript().find("WARNING"), std::string::npos) << r.t.transcript();
}

// An upload time that cannot be the cast's, or that is no date and time in
// its layout, refuses the pair: the data file is not read and the header
// keeps the date of before.
TEST(SeabirdHeader, DamagedUploadTimesAreFormatErrors) {
  for (const char* upload : {
           "Jun 1   9 2024 20:26:44",  // a number too many, once read as hour 24 of 1992
           "Jul 22 1999 13:31:48 7",
           "Jul 22 1999",             // a number too few
           "Jul 22 13:31:48",
           "Jul 22 1999 24:31:48",
           "Jul 22 1999 13:60:00",
           "Jul 22 1999 13:31:60",
           "Jul 32 1999 13:31:48",
           "Feb 29 2023 13:31:48",
           "Jul 22 4021 13:31:48",
           "Jul 22 1300 13:31:48",
           "Jul 22 2028 13:31:48",  // the clock shows 2026
           "Xyz 22 1999 13:31:48",  // no month, once read as January
           "July 22 1999 13:31:48",
           "07:31:48",
           "",
       }) {
    SCOPED_TRACE(upload);
    HeaderRead r(std::string("* System UpLoad Time = ") + upload +
                 "\n** Latitude: 47 49.33 N\n** Longitude: 125 22.16 W\n** Time Zone: -5\n");
    r.h().year = 1998;
    r.h().month = 3;
    r.h().level_count = 40;
    r.read();
    testing::expect_format_error_refusal(r.t, "upload time", upload);
    EXPECT_EQ(r.h().month, 3);
    EXPECT_EQ(r.t.transcript().find("Time read"), std::string::npos) << r.t.transcript();
  }
  HeaderRead r("* System UpLoad Time = Feb 29 2024 23:59:59\n** Latitude: 47 49.33 N\n** Longitude: 125 22.16 W\n");
  r.read();
  expect_time(r.h(), 2024, 2, 29, 23, 59);
  EXPECT_EQ(r.h().status, 0);
}

// In a .cnv file a damaged or impossible line of the time order is passed
// over with a record and the next one used; when the upload time, the last
// one, is damaged too, the cast is refused.
TEST(CnvHeader, DamagedTimeLinesArePassedOverInTheirOrder) {
  const std::string position = "** Lat: 10 30 N\n** Lon: 20 15 E\n";
  const std::string upload = "* System UpLoad Time = Sep 24 2011 07:52:18\n";
  struct Case {
    std::string header;
    std::vector<std::string> passed_over;
    CalendarTime time;
  } cases[] = {
      {"* NMEA UTC (Time) = Sep 24 2011  25:55:20\n# start_time = Sep 24 2011 07:40:00\n" + upload + position,
       {"NMEA UTC time (\"Sep 24 2011  25:55:20\")"}, {2011, 9, 24, 7, 40}},
      {"* NMEA UTC (Time) = Sep 31 2011 07:55:20\n# start_time = Sep 24 2011 07:40:99\n" + upload + position,
       {"NMEA UTC time (\"Sep 31 2011 07:55:20\")", "start time (\"Sep 24 2011 07:40:99\")"},
       {2011, 9, 24, 7, 52}},
      {"# start_time = Sep 24 2011 07 40 00\n" + upload + position,
       {"start time (\"Sep 24 2011 07 40 00\")"}, {2011, 9, 24, 7, 52}},
      // A month word that is no month is a damaged line too, and month
      // names are read in any case.
      {"* NMEA UTC (Time) = Xyz 24 2011  07:55:20\n# start_time = SEP 24 2011 07:40:00\n" + upload + position,
       {"NMEA UTC time (\"Xyz 24 2011  07:55:20\")"}, {2011, 9, 24, 7, 40}},
      {"# start_time = Abc 24 2011 07:40:00\n" + upload + position,
       {"start time (\"Abc 24 2011 07:40:00\")"}, {2011, 9, 24, 7, 52}},
      // A damaged upload time is nothing to test the start time against
      // (once its January made September "later than the upload time").
      {"# start_time = Sep 24 2011 07:40:00\n* System UpLoad Time = Xyz 24 2011 07:52:18\n" + position,
       {}, {2011, 9, 24, 7, 40}},
      // A good NMEA time: the other lines are not looked at.
      {"* NMEA UTC (Time) = Sep 24 2011  07:55:20\n# start_time = Sep 24 2011 77:40:00\n"
       "* System UpLoad Time = Sep 24 2011 07:99:18\n" + position,
       {}, {2011, 9, 24, 7, 55}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    HeaderRead r(c.header);
    read_cnv_header(r.t.run);
    expect_time(r.h(), c.time.year, c.time.month, c.time.day, c.time.hour, c.time.minute);
    EXPECT_EQ(r.h().status, 0);
    EXPECT_EQ(r.t.run.refusal_reason, "");
    const std::string tr = r.t.transcript();
    std::size_t at = 0;
    for (const std::string& line : c.passed_over) {
      at = tr.find("Format error in the " + line + ": not used.\n", at);
      EXPECT_NE(at, std::string::npos) << line << "\n" << tr;
    }
    EXPECT_EQ(tr.find("ERROR"), std::string::npos) << tr;
  }

  // The upload time with minute 99, once sent as 0799/.
  HeaderRead r("# start_time = Sep 24 2011 24:40:00\n* System UpLoad Time = Sep 24 2011 07:99:18\n" + position);
  r.h().level_count = 40;
  read_cnv_header(r.t.run);
  testing::expect_format_error_refusal(r.t, "upload time", "Sep 24 2011 07:99:18");
  EXPECT_NE(r.t.transcript().find("Format error in the start time (\"Sep 24 2011 24:40:00\"): not used."),
            std::string::npos);

  // Without an upload time the first damaged line is the reason.
  HeaderRead none("* NMEA UTC (Time) = Sep 24 2011  07:95:20\n" + position);
  read_cnv_header(none.t.run);
  EXPECT_EQ(none.h().status, 1);
  EXPECT_EQ(none.t.run.refusal_reason, "format error in the NMEA UTC time (Sep 24 2011  07:95:20)");
  EXPECT_NE(none.t.transcript().find("*** ERROR No System UpLoad Time"), std::string::npos);
}

// The .HDR pair names an NMEA time far from the upload time; a damaged one
// is no time to compare with.
TEST(SeabirdHeader, DamagedNmeaTimeIsNotComparedWith) {
  HeaderRead r("* System UpLoad Time = Sep 24 2011 07:52:18\n** Latitude: 2 0.07 S\n"
               "** Longitude: 38 0.39 W\n* NMEA UTC (Time) = Aug 24 2011  37:55:20\n");
  r.read();
  expect_time(r.h(), 2011, 9, 24, 7, 52);
  EXPECT_EQ(r.h().status, 0);
  EXPECT_EQ(r.t.transcript().find("WARNING"), std::string::npos) << r.t.transcript();
}

}  // namespace
}  // namespace profsnd
