// The whole year from the file to every product: an EDF cast of 1955 is of
// 1955 in the report, the message, the picture and the records, never 2055.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "picture/picture_layout.h"
#include "profile/instrument_readers.h"
#include "testkit/run_binary.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::read_text;
using testing::run_profsnd;
using testing::TempDir;
using testing::TestRun;

std::string cast_of_1955() { return testing::fixture_with("edf/mk21/T5_00004.EDF", "01/17/2023", "01/17/1955"); }

TEST(WholeYearEndToEnd, AnEdfCastOf1955IsOf1955InTheReportAndTheMessage) {
  TempDir dir;
  dir.write("T5.EDF", cast_of_1955());
  auto r = run_profsnd({"--batch", "--bufr", "T5.EDF", "M", "N", "SHIP1", "", ".01", ".04"}, "", dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.output << r.errors;
  EXPECT_NE(r.output.find("Time read YYMMDDHHMM= 55 01 17 21 54\n"), std::string::npos) << r.output;
  // The name made from the cast's date, and the report's date group (day,
  // month, the year's last digit).
  const std::string report = read_text(dir.file("T550117.021"));
  EXPECT_EQ(report.rfind("KKXX170152154/", 0), 0u) << report;
  const std::string dump = testing::command_output("bufr_dump -p '" + dir.file("T550117.021.bufr") + "' 2>&1");
  for (const char* line : {"typicalYear=1955", "year=1955", "month=1", "day=17"})
    EXPECT_NE(("\n" + dump).find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n"
                                                                                       << dump.substr(0, 2000);
}

TEST(WholeYearEndToEnd, AnEdfCastOf1955IsOf1955InThePicture) {
  TempDir dir;
  dir.write("T5.EDF", cast_of_1955());
  TestRun t(std::string(40, '\n'));
  ASSERT_EQ(t.run.data_file.open(dir.file("T5.EDF")), 0);
  read_sippican_header(t.run);
  EXPECT_EQ(t.run.header.year, 1955);
  EXPECT_EQ(title_fields(t.run).time, "1955-01-17T21:54Z");
}

}  // namespace
}  // namespace profsnd
