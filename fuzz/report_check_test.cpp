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
