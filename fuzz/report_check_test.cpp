#include "report_check.h"

#include <gtest/gtest.h>

#include <string>

namespace profsnd::fuzzing {
namespace {

// A report line from groups written with blanks between them, the call sign
// and the line end after them.
std::string report(std::string groups, std::string call_sign = "FUZZCALL ") {
  std::string line = "KKXX";
  for (char c : groups)
    if (c != ' ') line += c;
  return line + call_sign + "\n";
}

// The start of the report of samples/DEMO.TXT: three levels.
const std::string kStation = "15066 1412/ 73847 07129 ";
const std::string kLevels = "20002 32398 43619 20030 32370 43607 20042 32169 43603";

TEST(FuzzReportCheck, TakesTheEncodersLines) {
  EXPECT_EQ(report_fault(report(kStation + "88881 " + kLevels), "FUZZCALL"), nullptr);
  // Without salinity two groups a level; the no-call-sign marker.
  EXPECT_EQ(report_fault(report(kStation + "88880 20002 32398 20030 32370", "]        "), "]"), nullptr);
}

TEST(FuzzReportCheck, PossibleDatesAndPositionsPass) {
  // 29 February of a year ending in an even digit (1996, 2024, ...), the
  // poles and the date line.
  EXPECT_EQ(report_fault(report("29024 2359/ 19000 18000 88881 " + kLevels), "FUZZCALL"), nullptr);
  EXPECT_EQ(report_fault(report("31125 0000/ 59000 00000 88881 " + kLevels), "FUZZCALL"), nullptr);
}

// The default limits: 2 to 1100 m, -2 to 34 C, 32 to 37; a minimum equal to
// its maximum tests nothing.
TEST(FuzzReportCheck, LevelsWithinTheLimitsTheRunUsed) {
  const ReportLimits limits{{2, 1100}, {-2, 34}, {32, 37}};
  struct Case {
    const char* levels;
    const char* fault;
  };
  const Case cases[] = {
      {"20002 32398 43619 21100 35200 43200", nullptr},
      // A depth from a pressure of 2 dbar is a little less than 2 m.
      {"20001 32398 43619", "depth outside the limits"},
      {"21101 32398 43619", "depth outside the limits"},
      {"20002 35201 43619", "temperature outside the limits"},
      {"20002 33401 43619", "temperature outside the limits"},
      // -6.67 C: a cast at 20 F tested in the wrong units.
      {"20002 35667 43619", "temperature outside the limits"},
      {"20002 32398 43199", "salinity outside the limits"},
      {"20002 32398 43701", "salinity outside the limits"},
  };
  for (const Case& c : cases) {
    const char* fault = report_fault(report(kStation + "88881 " + c.levels), "FUZZCALL", &limits);
    EXPECT_EQ(fault ? std::string(fault) : "(none)", c.fault ? c.fault : "(none)") << c.levels;
  }
  const ReportLimits none{{0, 0}, {0, 0}, {0, 0}};
  EXPECT_EQ(report_fault(report(kStation + "88881 20001 35667 43199"), "FUZZCALL", &none), nullptr);
}

TEST(FuzzReportCheck, StationOfAReport) {
  auto s = report_station(report(kStation + "88881 " + kLevels));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->day, 15);
  EXPECT_EQ(s->month, 6);
  EXPECT_EQ(s->year_digit, 6);
  EXPECT_EQ(s->hour, 14);
  EXPECT_EQ(s->minute, 12);
  EXPECT_NEAR(s->latitude, 38 + 47 / 60.0, 1e-9);
  EXPECT_NEAR(s->longitude, -(71 + 29 / 60.0), 1e-9);
  EXPECT_FALSE(report_station(report("15136 1412/ 73847 07129 88881 " + kLevels)));
}

TEST(FuzzReportCheck, NamesWhatIsWrong) {
  const std::string good = report(kStation + "88881 " + kLevels);
  struct Case {
    std::string file;
    const char* fault;
  };
  const Case cases[] = {
      {good.substr(0, good.size() - 1), "no line end"},
      {good + "X\n", "more than one line"},
      {"KKXY" + good.substr(4), "no KKXX"},
      {report(kStation + "88881 " + kLevels, "OTHERCALL"), "call sign"},
      {report(kStation + "88881 " + kLevels + "1"), "not whole groups"},
      {report("15066 14*2/ 73847 07129 88881 " + kLevels), "time group"},
      // Impossible dates, times and positions.
      {report("15136 1412/ 73847 07129 88881 " + kLevels), "date group"},
      {report("32016 1412/ 73847 07129 88881 " + kLevels), "date group"},
      {report("00016 1412/ 73847 07129 88881 " + kLevels), "date group"},
      {report("30026 1412/ 73847 07129 88881 " + kLevels), "date group"},
      {report("29023 1412/ 73847 07129 88881 " + kLevels), "date group"},
      {report("15068 8100/ 73847 07129 88881 " + kLevels), "time group"},
      {report("15068 0869/ 73847 07129 88881 " + kLevels), "time group"},
      {report("15066 1412/ 79100 07129 88881 " + kLevels), "latitude group"},
      {report("15066 1412/ 79001 07129 88881 " + kLevels), "latitude group"},
      {report("15066 1412/ 73860 07129 88881 " + kLevels), "latitude group"},
      {report("15066 1412/ 73847 18100 88881 " + kLevels), "longitude group"},
      {report("15066 1412/ 73847 07160 88881 " + kLevels), "longitude group"},
      {report("15066 1412/ 23847 07129 88881 " + kLevels), "latitude group"},
      {report(kStation + "88883 " + kLevels), "indicator group"},
      {report(kStation + "88881"), "level groups"},  // no level
      {report(kStation + "88881 20002 32398 43619 20030 32370"), "level groups"},
      {report(kStation + "88881 20002 32398 43619 30030 22370 43607"), "level group"},
      {report(kStation + "88881 20002 32**8 43619"), "level group"},
  };
  for (const Case& c : cases) {
    const char* fault = report_fault(c.file, "FUZZCALL");
    EXPECT_EQ(fault ? std::string(fault) : "(none)", c.fault) << c.file;
  }
}

}  // namespace
}  // namespace profsnd::fuzzing
