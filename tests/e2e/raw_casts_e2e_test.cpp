// Real casts as ships record them, through the real binary: raw Sea-Bird
// scans binned into their downcast, and a position typed by the operator
// for a cast whose header has none.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

#include "runtime/edit_format.h"
#include "testkit/raw_cast.h"
#include "testkit/run_binary.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::read_text;
using testing::run_profsnd;
using testing::source_path;
using testing::TempDir;
using testing::has;

// "Show entire trace" N and the ten limit rows of the dialog with their
// defaults; the seventh row is the minimum salinity.
const std::string kDefaults = "N\n" + std::string(10, '\n');
const std::string kMinimumSalinity20 = "N\n" + std::string(6, '\n') + "20\n" + std::string(3, '\n');

testing::BinaryResult run_cast(const TempDir& dir, const std::string& name, const std::string& answers) {
  return run_profsnd({name, "D", "N", "CALL", "OUT.DAT", ".01", ".04"}, answers, dir.path());
}

std::string group(char indicator, double value) { return indicator + format_i(std::lround(value), 4, 4); }

// Every bin below the minimum depth is a point of the report: its depth (one
// decibar is 0.99 m here, so the whole metres are the whole decibars), its
// mean temperature and salinity.
TEST(RawCasts, OwnFixtureGivesTheReportOfItsBins) {
  TempDir dir;
  dir.write("RAWCAST.CNV", read_text(source_path(testing::kRawCastFixture)));
  // Dialog, the loader's pause, the selection's pause, no plot, the
  // report's ENTER, no change.
  auto r = run_cast(dir, "RAWCAST.CNV", kDefaults + "\n" "\n" "N\n" "\n" "N\n");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(has(r.output, "Raw scans: 35 read, 23 used, greatest pressure 12.30 dbar, 12 bins of 1 dbar\n"));
  EXPECT_TRUE(has(r.output, "Read   10 depths. Max=     12.00"));
  // 14 March 2021 15:47 by the GPS, 21 28.3 N 158 01.5 W.
  std::string expected = "KKXX140311547/721281580288881";
  for (const testing::RawCastBin& b : testing::raw_cast_bins()) {
    if (b.pressure < 2) continue;
    expected += group('2', b.pressure) + group('3', b.temperature * 100) + group('4', b.salinity * 100);
  }
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), expected + "CALL     \n");
}

// The old SEASOFT file of a harbour cast: its bogus first scan and the scans
// in the air are left out, and with the harbour's fresher water admitted the
// downcast to 51 dbar gives its report.
TEST(RawCasts, HarbourCastWithMinimumSalinity20) {
  TempDir dir;
  dir.write("BED0302.CNV", read_text(source_path("tests/fixtures/layouts/BED0302.CNV")));
  auto r = run_cast(dir, "BED0302.CNV", kMinimumSalinity20 + "\n" "\n" "N\n" "\n" "N\n");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  // The start time of 1903 is passed over for the upload time.
  EXPECT_TRUE(has(r.output, "Start time more than a year from the upload time: not used.\n"
                            "* System UpLoad Time = Oct 15 2003 11:38:38\n"
                            "Time read YYYYMMDDHHMM=2003 10 15 11 38\n"))
      << r.output;
  // Broken after a comma, so that the full screen does not wrap a word.
  EXPECT_TRUE(has(r.output, "Left out: 73 above the water, 1 of impossible temperature,\n"
                            "          400 after the greatest pressure\n"));
  EXPECT_TRUE(has(r.output, "Read   50 depths. Max=     51.00"));
  const std::string report = read_text(dir.file("OUT.DAT"));
  EXPECT_EQ(report.rfind("KKXX151031138/744410633988881", 0), 0u) << report;
  // The deepest point: 51 dbar, about 50.6 m.
  std::smatch last;
  ASSERT_TRUE(std::regex_search(report, last, std::regex("(2\\d{4})3\\d{4}4\\d{4}CALL")));
  EXPECT_EQ(last[1], "20051") << report;
}

// The MK-150 file whose GPS was not connected: the two position errors, the
// refusal, and the operator's position; a damaged text is asked again.
TEST(TypedPosition, TskCastWithBlankPositionsGetsItsReport) {
  TempDir dir;
  dir.write("XCTD1.CTD", read_text(source_path("tests/fixtures/layouts/XCTD-0S1120220617_1m.CTD")));
  // Drop number, dialog, the two position pauses, the loader's pause, two
  // answers to the position question, the selection's pause, no plot, the
  // report's ENTER, no change.
  auto r = run_profsnd({"XCTD1.CTD", "M", "N", "CALL", "OUT.DAT", ".01", ".04"},
                       "7\n" + kDefaults + "\n\n\n" "7e1 10 N 140 10 E\n" "35 30.5 N 140 10.25 E\n" +
                           "\n" "N\n" "\n" "N\n",
                       dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::string question =
      "Enter the position (dd mm.mm N ddd mm.mm E), or ENTER alone for no report: ";
  EXPECT_TRUE(has(r.output, "*** ERROR No valid position in header file: XCTD1.CTD\n" + question + "\n" +
                                question + "\nPosition read= 35 30.50 N\nPosition read=140 10.25 E\n"))
      << r.output;
  const std::string report = read_text(dir.file("OUT.DAT"));
  // 17 June 2022 14:36, quadrant 1 (north and east), 35 31 N 140 10 E.
  EXPECT_EQ(report.rfind("KKXX170621436/1353114010", 0), 0u) << report;
}

TEST(TypedPosition, EnterAloneRefusesThePass) {
  TempDir dir;
  dir.write("XCTD1.CTD", read_text(source_path("tests/fixtures/layouts/XCTD-0S1120220617_1m.CTD")));
  auto r = run_profsnd({"XCTD1.CTD", "M", "N", "CALL", "OUT.DAT", ".01", ".04"},
                       "7\n" + kDefaults + "\n\n\n" "\n" "N\n", dir.path());
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_TRUE(has(r.output, "for no report: \n\nChange tolerences and/or limits")) << r.output;
  EXPECT_TRUE(has(r.output, "Return code 1"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT")));
}

}  // namespace
}  // namespace profsnd
