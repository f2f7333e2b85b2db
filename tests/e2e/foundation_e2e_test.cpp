// The spine through the real binary: input selection, the type decision, the
// fixed-column reader with its cuts, open failures and bad input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testkit/run_binary.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::run_profsnd;
using testing::source_path;
using testing::TempDir;

// Answers for one pass of a fixed-column file given with all seven
// arguments: "Show entire trace" N, ten limit rows, the pause of the loader.
std::string dialog_answers() { return "N\n" + std::string(10, '\n') + "\n"; }

// Keeps the fixture's own name, so tests that pass another case, such as onelevel.txt, depend on
// the lookup ignoring case.
void copy_fixture(const TempDir& dir, const std::string& name) {
  dir.write(name, testing::read_text(source_path("tests/fixtures/foundation/" + name)));
}

// One level is too few for a report, so the run goes from the loader's pause straight to the
// change question. That is why a single N follows the dialog answers; a plot question would use it
// up.
TEST(Foundation, OneLevelCastEndsWithReturnCodeOne) {
  TempDir dir;
  copy_fixture(dir, "ONELEVEL.TXT");
  auto r = run_profsnd({"onelevel.txt", "M", "N", "CALL", "OUT.DAT", ".01", ".04"},
                       dialog_answers() + "N\n", dir.path());
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("Read    1 depths. Max=      5.00"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Plot profiles"), std::string::npos);
  EXPECT_NE(r.output.find("Change tolerences and/or limits(Y/N)>N"), std::string::npos);
  EXPECT_NE(r.output.find("Return code 1"), std::string::npos);
}

TEST(Foundation, CutsAndTheSummaryLine) {
  TempDir dir;
  copy_fixture(dir, "CUTS.TXT");
  auto r = run_profsnd({"CUTS.TXT", "M", "Y", "abc", "OUT.DAT", "1", ".1"}, dialog_answers() + "N\nN\n",
                       dir.path());
  // The command line is echoed in its normalised form: abc in capitals, and the tolerances 1 and
  // .1 as 0.001 and 0.100, printed with no space between them.
  EXPECT_NE(r.output.find("PROFSND CUTS.TXT M Y ABC OUT.DAT 0.0010.100\n"), std::string::npos)
      << r.output;
  // A depth equal to the one before counts as out of order: level 4 repeats 10.0 m, so three
  // levels remain and 10.00 is the greatest depth.
  EXPECT_NE(r.output.find("Cut depth order 4 10.0 10.0"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Read    3 depths. Max=     10.00"), std::string::npos) << r.output;
}

TEST(Foundation, ChangeQuestionReadsTheFileAgainWithTheDialog) {
  TempDir dir;
  copy_fixture(dir, "CUTS.TXT");
  // Second pass: both tolerance rows are asked, their actual values are the
  // tolerances of the first pass.
  const std::string report = "\n" "N\n" "\n";  // selection pause, no plot, report shown
  // In the second pass the two empty lines accept the tolerance rows, Y shows the entire trace and
  // so skips the ten limit rows, and the next empty line is the loader's pause. A line too many or
  // too few shifts every later answer.
  std::string answers = dialog_answers() + report + "Y\n" + "\n\n" "Y\n" "\n" + report + "N\n";
  auto r = run_profsnd({"CUTS.TXT", "M", "Y", "abc", "OUT.DAT", "1", ".1"}, answers, dir.path());
  // The left column is the first pass's value, 0.001 shown as 0.00. The empty answers take the
  // right column, hence 0.010 and 0.040 in the echo below.
  EXPECT_NE(r.output.find("Temp tolerance      0.00    0.01"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Salt tolerance      0.10    0.04"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("PROFSND CUTS.TXT M Y ABC OUT.DAT 0.0100.040"), std::string::npos);
  EXPECT_EQ(r.exit_code, 0) << r.output;
}

TEST(Foundation, OpenFailureAsksAgainAndAnEmptyAnswerEnds) {
  TempDir dir;
  auto r = run_profsnd({"SHIP9", "M", "Y", "CALL", "OUT.DAT", ".01", ".04"},
                       dialog_answers() + "\n", dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find("*** ERROR Opening Input File: SHIP9.HDR: No such file or directory\n"),
            std::string::npos)
      << r.output;
  // The prompt again, without its first line.
  auto again = r.output.find("ERROR Opening Input File");
  // Both searches start at the failure message, so text printed before it cannot satisfy or spoil
  // them.
  EXPECT_NE(r.output.find("Enter Sea-Bird CTD Input path", again), std::string::npos);
  EXPECT_EQ(r.output.find("Enter dir command", again), std::string::npos);
}

// The pattern is typed in small letters and echoed in capitals, yet matches both spellings. The
// listing keeps each name as it is on disk and is sorted, though b.edf was created first. The
// empty second line ends the run with exit code 1.
TEST(Foundation, NamesAreFoundWithoutRegardToCaseAndListedByPattern) {
  TempDir dir;
  copy_fixture(dir, "CUTS.TXT");
  dir.write("b.edf", "x");
  dir.write("a.EDF", "x");
  auto r = run_profsnd({"OBSN4"}, "*.edf\n\n", dir.path());
  EXPECT_NE(r.output.find("dir *.EDF\na.EDF\nb.edf\n"), std::string::npos) << r.output;
  EXPECT_EQ(r.exit_code, 1);
}

TEST(Foundation, BadInputNeverCrashesOrHangs) {
  TempDir dir;
  dir.write("EMPTY.TXT", "");
  // A valid header line comes first, so that the bad bytes meet the reader of the levels and not
  // that of the header.
  std::string binary = " 123193 2305 45 30 N 065 30 W\n";
  // 37 is odd, so each run of 256 steps yields every byte value once, NUL and newline included;
  // 4096 bytes make 16 such rounds.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 37) % 256));
  dir.write("BINARY.TXT", binary);
  std::string longline = " 123193 2305 45 30 N 065 30 W\n" + std::string(10 * 1024 * 1024, '7') + "\n";
  dir.write("LONG.TXT", longline);
  std::string many = " 123193 2305 45 30 N 065 30 W\n";
  // Ten rows more than the 20000 levels kept. Row 19999 lies at 2.0 + 1999.9 = 2001.9 m, the
  // greatest depth read, and row 20009 at 2002.9 m, where the file ends.
  for (int i = 0; i < 20010; ++i) {
    char buf[40];
    // Constant temperature and salinity let the whole profile reduce to its two end points.
    std::snprintf(buf, sizeof buf, " %6.1f 10.00 35.00\n", 2.0 + i * 0.1);
    many += buf;
  }
  dir.write("MANY.TXT", many);

  // No answer for the loader's pause is given, since the run stops at the header with exit code 2.
  auto empty = run_profsnd({"EMPTY.TXT", "M", "N", "CCC", "O.DAT", ".01", ".04"}, "N\n" + std::string(10, '\n'),
                           dir.path());
  EXPECT_EQ(empty.exit_code, 2);
  EXPECT_NE(empty.output.find("End of file reading the header of EMPTY.TXT"), std::string::npos)
      << empty.output;

  for (const char* name : {"BINARY.TXT", "LONG.TXT"}) {
    auto r = run_profsnd({name, "M", "N", "CCC", "O.DAT", ".01", ".04"}, dialog_answers() + "N\n", dir.path());
    // How many levels such input yields is left open; the run must only reach its summary line and
    // end with a code of at most 2.
    EXPECT_LE(r.exit_code, 2) << name << r.output;
    EXPECT_NE(r.output.find("Read "), std::string::npos) << name;
  }

  // A folder or a pipe by the name of a cast is no cast: the open fails and
  // the name is asked again, instead of waiting for a writer to the pipe.
  std::filesystem::create_directory(dir.file("FOLDER.TXT"));
  // Opening a pipe for reading normally blocks until a writer appears, and none does here; the
  // limit of 20 on the run turns such a wait into a failure.
  ASSERT_EQ(::mkfifo(dir.file("PIPE.TXT").c_str(), 0600), 0);
  for (const char* name : {"FOLDER.TXT", "PIPE.TXT"}) {
    auto r = run_profsnd({name, "M", "N", "CCC", "O.DAT", ".01", ".04"}, dialog_answers() + "\n", dir.path(), {},
                         20);
    EXPECT_EQ(r.exit_code, 1) << name << r.output;
    EXPECT_NE(r.output.find(std::string("*** ERROR Opening Input File: ") + name), std::string::npos)
        << name << r.output;
  }

  auto many_run = run_profsnd({"MANY.TXT", "M", "N", "CCC", "O.DAT", ".01", ".04"},
                              "Y\n\n" "N\nN\n", dir.path());
  EXPECT_NE(many_run.output.find("*** Truncated at 20000 depths: MANY.TXT"), std::string::npos)
      << many_run.output.substr(0, 2000);
  EXPECT_NE(many_run.output.find("The file goes on to 2002.9 m, 10 levels left unread.\n"
                                 "Read 20000 depths. Max=   2001.90"),
            std::string::npos)
      << many_run.output.substr(0, 2000);
  EXPECT_NE(many_run.output.find("20000 input levels reduced to  2 points."), std::string::npos);
}

// An empty answer also ends with exit code 1, so the message is what tells the end of input apart.
TEST(Foundation, EndOfInputIsAClearStop) {
  TempDir dir;
  auto r = run_profsnd({"OBSN4"}, "", dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find("End of input while an answer was expected."), std::string::npos);
}

}  // namespace
}  // namespace profsnd
