// A Sea-Bird CTD pair through the real binary: the header's time zone moves
// the date over a year boundary, the pressures become depths with the
// header's latitude, and the report carries both; then the bad headers and
// a header without its data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/run_binary.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::read_text;
using testing::run_profsnd;
using testing::source_path;
using testing::TempDir;

// A file of tests/fixtures/seabird copied into dir, as the name as if given.
void copy_seabird(const TempDir& dir, const std::string& name, const std::string& as = "") {
  testing::copy_fixture(dir, "seabird/" + name, as.empty() ? name : as);
}

const std::vector<std::string> kArgs = {"ship1", "M", "N", "wtest", "OUT.DAT", ".01", ".04"};

// "Show entire trace" N and the ten limit rows of the dialog.
const std::string kDialog = "N\n" + std::string(10, '\n');

TEST(SeabirdCast, PairToItsReport) {
  TempDir dir;
  copy_seabird(dir, "SHIP1.HDR");
  copy_seabird(dir, "SHIP1.ASC");
  // Dialog, the loader's pause, the selection's pause, no plot, the
  // report's ENTER, no change.
  auto r = run_profsnd(kArgs, kDialog + "\n\nN\n\nN\n", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output << r.errors;

  // The header as read and converted: Dec 31 1999 22:10 at five hours behind
  // GMT is 03:10 on the first of January 2000.
  EXPECT_NE(r.output.find("* System UpLoad Time = Dec 31 1999 22:10:00\n"
                          "Time read YYYYMMDDHHMM=1999 12 31 22 10\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("** Latitude: 60 30.00 N\nPosition read= 60 30.00 N\n"), std::string::npos);
  EXPECT_NE(r.output.find("** Longitude: 025 15.00 W\nPosition read= 25 15.00 W\n"), std::string::npos);
  EXPECT_NE(r.output.find("** Time Zone: -5\n-05\nGMT Time YYYYMMDDHHMM=2000 01 01 03 10\n"),
            std::string::npos);
  // The heading line of the data file is skipped, all 23 levels are kept.
  EXPECT_NE(r.output.find("Read   23 depths. Max=   1000.00"), std::string::npos);

  // Every group: date 01 01 of a year ending in 0, 03:10 GMT, quadrant 7 at
  // 60 30 N 025 15 W, salinity accurate, then the selected levels with the
  // pressures as depths at 60.5 degrees north (1000 decibars are 988 m; at
  // the equator they would be 992 m), and the call sign.
  std::string report = read_text(dir.file("OUT.DAT"));
  EXPECT_EQ(report,
            "KKXX" "01010" "0310/" "76030" "02515" "88881"
            "20002" "31200" "43420"
            "20050" "31190" "43420"
            "20198" "30800" "43470"
            "20988" "30400" "43490"
            "WTEST    \n");
}

// The pair is checked before the dialog: the header is not read when its
// data file is missing.
TEST(SeabirdCast, HeaderWithoutItsDataFileAsksForAnotherName) {
  TempDir dir;
  copy_seabird(dir, "SHIP1.HDR", "SHIP2.HDR");
  std::vector<std::string> args = kArgs;
  args[0] = "SHIP2";
  auto r = run_profsnd(args, "\n", dir.path());
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_EQ(r.output.find("GMT Time YYYYMMDDHHMM"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(" Limit "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("*** ERROR Opening Input File: SHIP2.ASC"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Enter Sea-Bird CTD Input path", r.output.find("SHIP2.ASC")), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT")));
}

TEST(SeabirdCast, BadHeadersGiveNoReport) {
  struct Case {
    const char* header;
    const char* message;
    int exit_code;
  } cases[] = {
      // No keys at all: two position errors, then the refusal; the data file
      // is not read.
      {"* Sea-Bird SBE 19 Data File:\n*END*\n", "*** ERROR No System UpLoad Time in header file: SHIP3.HDR", 1},
      // A position out of range: the message and pause, then no report.
      {"* System UpLoad Time = Jul 22 1999 13:31:48\n** Latitude: 91 00 N\n** Longitude: 125 22.16 W\n",
       "*** ERROR No valid position in header file: SHIP3.HDR", 1},
      // Letters in the date: the fatal stop, naming the file.
      {"* System UpLoad Time = Jul 2x 1999 13:31:48\n", "SHIP3.HDR", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    TempDir dir;
    dir.write("SHIP3.HDR", c.header);
    copy_seabird(dir, "SHIP1.ASC", "SHIP3.ASC");
    std::vector<std::string> args = kArgs;
    args[0] = "SHIP3";
    // Dialog, two pauses at most, no change.
    auto r = run_profsnd(args, kDialog + "\n\nN\n", dir.path());
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output << r.errors;
    EXPECT_NE((r.output + r.errors).find(c.message), std::string::npos) << r.output << r.errors;
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT")));
  }
}

}  // namespace
}  // namespace profsnd
