// What a new operator meets first, through the real binary: batch runs that
// ask nothing, tolerances that cannot hang the selection, files that cannot
// be read reported before the dialog, the help options, and header text in
// its real characters on a pipe.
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
using testing::copy_fixture;
using testing::has;

std::size_t count_of(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (auto p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) ++n;
  return n;
}

// Lines a script might leave on standard input: a batch run takes none of
// them, neither as an answer nor as a command at a pause.
const std::string kStrayInput = "touch RAN\nY\ntouch RAN\nY\nY\ntouch RAN\n";

struct BatchCase {
  const char* name;
  const char* fixture;
  const char* as;
  int exit_code;
  std::vector<std::string> must_show;
};

TEST(BatchRun, AsksNothingAndKeepsTheExitCodes) {
  const std::vector<BatchCase> cases = {
      {"fixed-column cast", "tesac/WORKED.TXT", "WORKED.TXT", 0,
       {"Show entire trace(Y/N)>N\n", "Plot profiles(Y/N)>N\n", "TESAC output is: OUT.DAT\n",
        "Change tolerences and/or limits(Y/N)>N\n"}},
      {"TSK cast with a blank position", "layouts/XCTD-0S1120220617_1m.CTD", "XCTD-0S1120220617_1m.CTD", 1,
       {"Enter drop number \n", "Position format error.  Edit header before transmit.\nPause",
        "*** ERROR No valid position in header file: XCTD-0S1120220617_1m.CTD", "Return code 1\n"}},
      {"MK21 export with position errors", "edf/mk21/C3_00005.edf", "C3_00005.edf", 1,
       {"Latitude         :\nPosition format error.", "Longitude        :\nPosition format error.",
        "Return code 1\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    copy_fixture(dir, c.fixture, c.as);
    auto r = run_profsnd({"--batch", c.as, "M", "N", "CALL", "OUT.DAT", ".01", ".04"}, kStrayInput,
                         dir.path(), {}, 30);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
    for (const auto& part : c.must_show) EXPECT_TRUE(has(r.output, part)) << part << "\n" << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("RAN")));
    EXPECT_EQ(std::filesystem::exists(dir.file("OUT.DAT")), c.exit_code == 0);
    EXPECT_FALSE(has(r.output, "End of input")) << r.output;
    // A pause goes on at once: nothing is run at any of them.
    EXPECT_FALSE(has(r.output, "command not found")) << r.output;
  }
}

TEST(BatchRun, AFolderOfCastsInALoopSaysWhichGaveAReport) {
  TempDir dir;
  copy_fixture(dir, "edf/mk21/oce_xbt.edf", "A.EDF");
  copy_fixture(dir, "edf/mk21/C3_00005.edf", "B.EDF");
  copy_fixture(dir, "edf/mk21/T7_00070.EDF", "C.EDF");
  std::vector<int> codes;
  for (const char* cast : {"A", "B", "C"}) {
    auto r = run_profsnd({"--batch", std::string(cast) + ".EDF", "X", "X", "SHIP1", std::string(cast) + ".TES",
                          ".01", ".04"},
                         kStrayInput, dir.path(), {}, 30);
    codes.push_back(r.exit_code);
  }
  EXPECT_EQ(codes, (std::vector<int>{0, 1, 0}));
  EXPECT_TRUE(std::filesystem::exists(dir.file("A.TES")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("B.TES")));
  EXPECT_EQ(read_text(dir.file("C.TES")).rfind("KKXX", 0), 0u);
}

TEST(BatchRun, AQuestionWithoutADefaultEndsTheRunNamingItsArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--batch"}, "argument A (the input file)"},
      {{"--batch", "OBSN4"}, "argument A (the input file)"},
      {{"--batch", "WORKED.TXT"}, "argument B (depth units M or D)"},
      {{"--batch", "WORKED.TXT", "M"}, "argument C (salinity accuracy Y or N)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "no arguments");
    TempDir dir;
    copy_fixture(dir, "tesac/WORKED.TXT", "WORKED.TXT");
    auto r = run_profsnd(c.args, "WORKED.TXT\nM\nN\n", dir.path(), {}, 20);
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_TRUE(has(r.output, "*** ERROR Batch run: " + c.message + " has no default answer")) << r.output;
    EXPECT_FALSE(has(r.output, "Limit ")) << r.output;
  }
}

TEST(Tolerances, OutOfRangeArgumentsAreAskedAndNeverLoop) {
  TempDir dir;
  copy_fixture(dir, "tesac/WORKED.TXT", "WORKED.TXT");
  // In a batch run a tolerance of 0 is never replaced by the default: the
  // run ends before the dialog.
  auto batch = run_profsnd({"--batch", "WORKED.TXT", "M", "N", "CALL", "OUT.DAT", "0", "0"}, "", dir.path(),
                           {}, 20);
  EXPECT_EQ(batch.exit_code, 2) << batch.output;
  EXPECT_TRUE(has(batch.output, "*** ERROR Temp tolerance (argument F) must be greater than 0 and at most 4.0: 0\n"))
      << batch.output;
  EXPECT_FALSE(has(batch.output, "Temp tolerance      ")) << batch.output;
  EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT")));

  // Through a pipe: -5 refused, then -3 and 4.01 refused at the row, 4.0 taken.
  auto piped = run_profsnd({"WORKED.TXT", "M", "N", "CALL", "OUT.DAT", ".01", "-5"},
                           "-3\n4.01\n4.0\nN\n" + std::string(10, '\n') + "\n\nN\n\nN\n", dir.path(), {}, 20);
  EXPECT_EQ(piped.exit_code, 0) << piped.output;
  EXPECT_EQ(count_of(piped.output, "*** ERROR Salt tolerance (argument G)"), 3u) << piped.output;
  EXPECT_TRUE(has(piped.output, "PROFSND WORKED.TXT M N CALL OUT.DAT 0.0104.000")) << piped.output;
  EXPECT_FALSE(has(piped.output, "Too many SPIKES")) << piped.output;
}

TEST(EarlyErrors, FilesThatCannotBeUsedAreReportedBeforeTheDialog) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"missing file", {"NOSUCH.EDF", "X", "X", "CALL", "OUT.DAT"}, "*** ERROR Opening Input File: NOSUCH.EDF"},
      {"Sea-Bird pair without its data file", {"SHIP2", "M", "N", "CALL", "OUT.DAT"},
       "*** ERROR Opening Input File: SHIP2.ASC"},
      {"output folder missing", {"WORKED.TXT", "M", "N", "CALL", "NOWHERE/OUT.DAT"},
       "*** ERROR Opening File: NOWHERE/OUT.DAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    copy_fixture(dir, "tesac/WORKED.TXT", "WORKED.TXT");
    copy_fixture(dir, "seabird/SHIP1.HDR", "SHIP2.HDR");
    // ENTER alone on every question: the input prompt after an open failure
    // ends the run.
    auto r = run_profsnd(c.args, std::string(40, '\n'), dir.path(), {}, 20);
    const auto error = r.output.find(c.error);
    ASSERT_NE(error, std::string::npos) << r.output;
    EXPECT_LT(error, r.output.find("Limit ")) << r.output;
    EXPECT_EQ(r.exit_code, 1) << r.output;
  }
}

// An output name that is one of the input files (in another case, or the
// header of a Sea-Bird pair) is said before the dialog, and the cast stays
// as it was: the pass runs and writes no report.
TEST(EarlyErrors, ReportOverTheInputFileIsRefusedAndTheCastKept) {
  struct Case {
    std::vector<std::string> args;
    const char* input;
  } cases[] = {
      {{"--batch", "WORKED.TXT", "M", "N", "CALL", "worked.txt", ".01", ".04"}, "WORKED.TXT"},
      {{"--batch", "SHIP1", "M", "N", "CALL", "ship1.hdr", ".01", ".04"}, "SHIP1.HDR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TempDir dir;
    copy_fixture(dir, "tesac/WORKED.TXT", "WORKED.TXT");
    copy_fixture(dir, "seabird/SHIP1.HDR", "SHIP1.HDR");
    copy_fixture(dir, "seabird/SHIP1.ASC", "SHIP1.ASC");
    const std::string before = read_text(dir.file(c.input));
    auto r = run_profsnd(c.args, "", dir.path());
    const std::string error = std::string("*** ERROR The report would replace the input file: ") + c.input;
    const auto said = r.output.find(error);
    ASSERT_NE(said, std::string::npos) << r.output;
    EXPECT_LT(said, r.output.find("Limit ")) << r.output;
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_TRUE(has(r.output, "Return code 1")) << r.output;
    EXPECT_EQ(read_text(dir.file(c.input)), before);
  }
}

TEST(HelpOptions, ShortAndLongHelpListTheSettingsAndExitCodes) {
  TempDir dir;
  auto longer = run_profsnd({"--help"}, "", dir.path());
  auto shorter = run_profsnd({"-h"}, "", dir.path());
  EXPECT_EQ(shorter.exit_code, 0);
  EXPECT_EQ(shorter.output, longer.output);
  for (const char* part : {"--batch", "PROFSND_PRINTER", "PROFSND_DISPLAY", "PROFSND_SNAPSHOTS", "SHELL",
                           "TERM", "WAYLAND_DISPLAY", "Exit status:", "  2  a fatal error"})
    EXPECT_TRUE(has(longer.output, part)) << part;
  EXPECT_FALSE(has(shorter.output, "-H")) << shorter.output;
}

TEST(HeaderText, Windows1252HeadingShowsItsDegreeSignOnAPipe) {
  TempDir dir;
  copy_fixture(dir, "edf/mk21/oce_xbt.edf", "XBT.EDF");
  auto r = run_profsnd({"--batch", "XBT.EDF", "X", "X", "SHIP1", "OUT.TES", ".01", ".04"}, "", dir.path());
  EXPECT_TRUE(has(r.output, "Temperature (\u00B0C)")) << r.output;
  EXPECT_FALSE(has(r.output, "(\xB0" "C)"));
}

}  // namespace
}  // namespace profsnd
