// A fixed-column cast all the way to the report file for the transmission
// system, and the casts and names that must end without a report.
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

// One pass of a fixed-column file given with all seven arguments: "Show
// entire trace" N, ten limit rows, the loader's pause, the selection's pause,
// "Plot profiles" N.
std::string pass_answers() { return "N\n" + std::string(10, '\n') + "\n" + "\n" + "N\n"; }

void copy_fixture(const TempDir& dir, const std::string& name) {
  dir.write(name, read_text(source_path("tests/fixtures/tesac/" + name)));
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

const char kWorkedReport[] = "KKXX311232305/745300653088882200023254343512210003040543491CALLSIGN \n";

TEST(TesacEndToEnd, WorkedCastGivesTheReportFile) {
  TempDir dir;
  copy_fixture(dir, "WORKED.TXT");
  // Hit ENTER after the table, then no change.
  auto r = run_profsnd({"WORKED.TXT", "M", "N", "callsign", "OUT.DAT", ".01", ".04"},
                       pass_answers() + "\nN\n", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), kWorkedReport);
  EXPECT_NE(r.output.find("   2 input levels reduced to  2 points.\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("KKXX 31123 2305/ 74530 06530 88882\n"
                          "20002 32543 43512 21000 30405 43491\n"
                          "CALLSIGN\n"
                          "TESAC output is: OUT.DAT\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("Return code"), std::string::npos);
}

TEST(TesacEndToEnd, BlankOutputNameIsMadeFromTheDate) {
  TempDir dir;
  copy_fixture(dir, "WORKED.TXT");
  // The output question is answered with ENTER alone, and so are the two
  // tolerance rows.
  auto r = run_profsnd({"WORKED.TXT", "M", "N", "CALLSIGN"}, "\n\n\n" + pass_answers() + "\nN\n",
                       dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(read_text(dir.file("T931231.023")), kWorkedReport);
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"T931231.023", "WORKED.TXT"}));
}

TEST(TesacEndToEnd, ChangingTheTolerancesReplacesTheReport) {
  TempDir dir;
  copy_fixture(dir, "WORKED.TXT");
  dir.write("OUT.DAT", std::string(500, 'x') + "\n");
  // The second pass asks both tolerance rows; ENTER keeps the defaults.
  std::string second_pass = "\n\nN\n" + std::string(10, '\n') + "\n\nN\n";
  auto r = run_profsnd({"WORKED.TXT", "M", "N", "CALLSIGN", "OUT.DAT", ".01", ".04"},
                       pass_answers() + "\nY\n" + second_pass + "\nN\n", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), kWorkedReport);
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"OUT.DAT", "WORKED.TXT"}));
}

struct BadCase {
  const char* name;
  const char* fixture;
  const char* output_name;
  std::string answers;
  const char* message;
};

TEST(TesacEndToEnd, CastsAndNamesThatGiveNoReport) {
  const std::vector<BadCase> cases = {
      {"too many spikes", "SPIKES.TXT", "OUT.DAT", pass_answers() + "N\n",
       "Maximum tolerance of 4.0 reached.\nToo many SPIKES.  Edit input file or try another drop.\n"},
      {"one level", "ONELEVEL.TXT", "OUT.DAT", "N\n" + std::string(10, '\n') + "\n" + "N\n",
       "Read    1 depths."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    copy_fixture(dir, c.fixture);
    auto r = run_profsnd({c.fixture, "M", "N", "CALLSIGN", c.output_name, ".01", ".04"}, c.answers,
                         dir.path());
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("TESAC output is:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Change tolerences and/or limits(Y/N)>N\nReturn code 1\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{c.fixture});
  }
}

// A header that a fixed-column file cannot hold, or a damaged one, gives no
// report rather than one whose groups carry asterisks or spill: an
// impossible date, time or position is refused as the header is read.
TEST(TesacEndToEnd, HeadersTheReportCannotCarry) {
  const std::string levels = "    2.0 25.43 35.12\n 1000.0  4.05 34.91\n";
  const struct {
    const char* header;
    std::string message;
  } cases[] = {
      {" 12-193 2305 45 30 N 065 30 W", "*** ERROR Format error in the date (\"12-193\")"},
      {" 123193 23-1 45 30 N 065 30 W", "*** ERROR Format error in the time (\"23-1\")"},
      {" 123193 2305 -5 30 N 065 30 W", "*** ERROR Format error in the latitude (\"-5 30 N\")"},
      {" 123193 2305 45 -3 N 065 30 W", "*** ERROR Format error in the latitude (\"45 -3 N\")"},
      {" 123193 2305 45 30 N -65 30 W", "*** ERROR Format error in the longitude (\"-65 30 W\")"},
      {" 123193 2305 90 01 N 065 30 W", "*** ERROR Format error in the latitude (\"90 01 N\")"},
      {" 123193 2305 45 30 N 180 01 W", "*** ERROR Format error in the longitude (\"180 01 W\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    TempDir dir;
    dir.write("CAST.TXT", c.header + std::string("\n") + levels);
    auto r = run_profsnd({"CAST.TXT", "M", "N", "CALLSIGN", "OUT.DAT", ".01", ".04"}, pass_answers() + "N\n",
                         dir.path());
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"CAST.TXT"});
  }
}

// What fits its digits is sent as read: a lower-case n is not north.
TEST(TesacEndToEnd, HeaderValuesThatFitAreSentAsRead) {
  TempDir dir;
  dir.write("CAST.TXT", " 123193 2305 45 30 n 065 30 W\n    2.0 25.43 35.12\n 1000.0  4.05 34.91\n");
  auto r = run_profsnd({"CAST.TXT", "M", "N", "CALLSIGN", "OUT.DAT", ".01", ".04"}, pass_answers() + "\nN\n",
                       dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // A hemisphere letter in small letters is the letter: north, quadrant 7.
  EXPECT_EQ(read_text(dir.file("OUT.DAT")).rfind("KKXX311232305/745300653088882", 0), 0u);

  // 45 degrees 60 minutes (a position of 45 59.999 as stored) goes out as 46 00.
  dir.write("CAST.TXT", " 123193 2305 45 60 N 065 75 W\n    2.0 25.43 35.12\n 1000.0  4.05 34.91\n");
  r = run_profsnd({"CAST.TXT", "M", "N", "CALLSIGN", "OUT.DAT", ".01", ".04"}, pass_answers() + "\nN\n",
                  dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(read_text(dir.file("OUT.DAT")).rfind("KKXX311232305/746000661588882", 0), 0u);
}

}  // namespace
}  // namespace profsnd
