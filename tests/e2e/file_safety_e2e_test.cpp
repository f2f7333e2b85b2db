// What the files in the run's folder look like after runs that hit a
// file-size limit, a named pipe in place of the configuration, and
// terminations and kills at any moment of the write of the report and its
// BUFR message.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "testkit/run_binary.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::ProfsndProcess;
using testing::files_in;
using testing::read_text;
using testing::run_profsnd;
using testing::source_path;
using testing::TempDir;

const std::vector<std::string> kArgs = {"WORKED.TXT", "M", "N", "CALLSIGN", "OUT.DAT", ".01", ".04"};
const char kReport[] = "KKXX311232305/745300653088882200023254343512210003040543491CALLSIGN \n";
const char kOldReport[] = "KKXX old report that must stay whole\n";

// "Show entire trace" N, ten limit rows, the loader's and the selection's
// pauses; then "Plot profiles" N starts the write.
const std::string kUpToThePlotQuestion = "N\n" + std::string(12, '\n');

void prepare(const TempDir& dir) {
  dir.write("WORKED.TXT", read_text(source_path("tests/fixtures/tesac/WORKED.TXT")));
  dir.write("OUT.DAT", kOldReport);
}

// A run under a file-size limit of 0 (ulimit -f 0): no file may grow. Its
// output comes through a pipe, which the limit does not touch.
testing::BinaryResult run_without_file_space(const std::vector<std::string>& args, const TempDir& dir,
                                             const std::string& answers) {
  ProfsndProcess::Options options;
  options.file_size_limit = 0;
  ProfsndProcess run(args, dir.path(), options);
  run.send(answers);
  const int code = run.wait();
  return {code, run.output(), ""};
}

TEST(FileSafetyEndToEnd, AFileSizeLimitOfZeroIsAWriteErrorAndKeepsTheOldReport) {
  TempDir dir;
  prepare(dir);
  auto r = run_without_file_space(kArgs, dir, kUpToThePlotQuestion + "N\n" + "N\n");
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("*** ERROR Writing File: OUT.DAT"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Return code 1"), std::string::npos) << r.output;
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), kOldReport);
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"OUT.DAT", "WORKED.TXT"}));
}

TEST(FileSafetyEndToEnd, AFileSizeLimitOfZeroShowsTheWarningForTheConfiguration) {
  TempDir dir;
  dir.write("XCTD1.CSV", read_text(source_path("tests/fixtures/startup/XCTD1.CSV")));
  const std::string image(72, 'C');
  dir.write("CFSYS.CFG", image);
  // The cast, drop number 18, two settings, "Show entire trace" N, the ten
  // limit rows and the loader's pause; then N at the abort question and N
  // at the change question.
  auto r = run_without_file_space(
      {"OBSN4"}, dir, "xctd1.csv\n18\n" + std::string(2, '\n') + "N\n" + std::string(11, '\n') + "N\nN\n");
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("  writing  CFSYS.CFG"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Do you want to abort program(Y/N)>N"), std::string::npos) << r.output;
  EXPECT_EQ(read_text(dir.file("CFSYS.CFG")), image);
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"CFSYS.CFG", "XCTD1.CSV"}));
}

TEST(FileSafetyEndToEnd, AConfigurationThatIsANamedPipeCountsAsMissing) {
  TempDir dir;
  prepare(dir);
  ASSERT_EQ(::mkfifo(dir.file("CFSYS.CFG").c_str(), 0600), 0);
  // No writer ever opens the pipe: a run that waited for one would time out.
  auto r = run_profsnd(kArgs, kUpToThePlotQuestion + "N\n" + "\nN\n", dir.path(), {}, 20);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), kReport);
  struct stat st;
  ASSERT_EQ(::stat(dir.file("CFSYS.CFG").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Terminations sent at random moments around the write: whatever the
// moment, the folder holds the old report or the new one, whole, and never
// a temporary file.
TEST(FileSafetyEndToEnd, TerminationsDuringTheWriteLeaveTheOldReportOrTheNewOne) {
  std::mt19937 random(1215);
  int old_kept = 0, new_written = 0;
  for (int attempt = 0; attempt < 40; ++attempt) {
    TempDir dir;
    prepare(dir);
    ProfsndProcess run(kArgs, dir.path());
    run.send(kUpToThePlotQuestion);
    ASSERT_TRUE(run.wait_for("Plot profiles")) << run.output();
    run.send("N\n");
    // The write begins some tens of microseconds after the answer and
    // lasts about as long as the disk takes to make the file durable.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 1200));
    run.signal(SIGTERM);
    run.wait();
    const std::string report = read_text(dir.file("OUT.DAT"));
    ASSERT_TRUE(report == kOldReport || report == kReport) << "attempt " << attempt << ": " << report;
    (report == kReport ? new_written : old_kept) += 1;
    ASSERT_EQ(files_in(dir.path()), (std::vector<std::string>{"OUT.DAT", "WORKED.TXT"}))
        << "attempt " << attempt;
  }
  std::printf("old report kept %d times, new report written %d times\n", old_kept, new_written);
}

// A run killed outright may leave its temporary file; the next write of the
// same report removes it: at once when the file names its writer's process
// and that process has ended, else when it is older than the run.
TEST(FileSafetyEndToEnd, TheNextWriteRemovesATemporaryFileOfAKilledRun) {
  TempDir dir;
  prepare(dir);
  dir.write(".OUT.DAT.tmpK1LLED", "KKXX half");
  // Written by a run before this one: the clock of the file system counts
  // in ticks, so the next run starts a little later.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  dir.write(".OUT.DAT." + std::to_string(ended) + ".tmpK1LLED", "KKXX half");
  dir.write(".OUT.DAT.bufr." + std::to_string(ended) + ".tmpK1LLED", "BUFR half");
  auto r = run_profsnd(kArgs, kUpToThePlotQuestion + "N\n" + "\nN\n", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), kReport);
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"OUT.DAT", "WORKED.TXT"}));
}

// The report and its BUFR message as a pair: whatever happens, a message
// beside a report is that report's cast.

const char kOldMessage[] = "BUFR of the previous cast 7777";

// "Plot profiles" N, ENTER after the table, and no change.
const std::string kAfterThePlotQuestion = "N\n\nN\n";

std::vector<std::string> with_bufr(std::vector<std::string> args) {
  args.insert(args.begin(), "--bufr");
  return args;
}

// The cast and the pair of the previous cast.
void prepare_pair(const TempDir& dir) {
  prepare(dir);
  dir.write("OUT.DAT.bufr", kOldMessage);
}

std::string message_in(const TempDir& dir) {
  return std::filesystem::exists(dir.file("OUT.DAT.bufr")) ? read_text(dir.file("OUT.DAT.bufr")) : "(none)";
}

// The message the worked cast gives, from a run of its own.
const std::string& new_message() {
  static const std::string message = [] {
    TempDir dir;
    prepare_pair(dir);
    auto r = run_profsnd(with_bufr(kArgs), kUpToThePlotQuestion + kAfterThePlotQuestion, dir.path());
    return r.exit_code == 0 ? read_text(dir.file("OUT.DAT.bufr")) : std::string("(no message made)");
  }();
  return message;
}

const std::vector<std::string> kPairOnly = {"OUT.DAT", "OUT.DAT.bufr", "WORKED.TXT"};

// A file-size limit that lets the report through but not the message: the
// report goes out alone, the old message is gone, and the run says so and
// ends with exit code 1.
TEST(FileSafetyEndToEnd, AMessageThatCannotBeWrittenLeavesTheNewReportAlone) {
  ASSERT_GT(new_message().size(), 100u) << new_message();
  TempDir dir;
  prepare_pair(dir);
  ProfsndProcess::Options options;
  options.file_size_limit = 100;
  ProfsndProcess run(with_bufr(kArgs), dir.path(), options);
  run.send(kUpToThePlotQuestion + kAfterThePlotQuestion);
  EXPECT_EQ(run.wait(), 1) << run.output();
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), kReport);
  EXPECT_EQ(message_in(dir), "(none)");
  EXPECT_NE(run.output().find("TESAC output is: OUT.DAT\n"
                              "BUFR: originating centre 65535 (missing) sent; the bufr-centre "
                              "setting gives the ship's centre.\n"
                              "*** ERROR BUFR file not written: File too large\n"
                              "*** ERROR Writing File: OUT.DAT.bufr\n"),
            std::string::npos)
      << run.output();
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"OUT.DAT", "WORKED.TXT"}));
}

TEST(FileSafetyEndToEnd, TheSetIsKnownByItsNames) {
  struct Case {
    const char* name;
    bool bufr;
    const char* input;  // the cast
    int exit_code;
    std::string report, message;
  };
  const Case cases[] = {
      // Without --bufr the report does not stand beside the old message.
      {"report without --bufr", false, "tests/fixtures/tesac/WORKED.TXT", 0, kReport, "(none)"},
      {"the pair", true, "tests/fixtures/tesac/WORKED.TXT", 0, kReport, new_message()},
      // A pass that makes no report leaves the old pair as it was.
      {"no report", true, "tests/fixtures/tesac/ONELEVEL.TXT", 1, kOldReport, kOldMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    prepare_pair(dir);
    dir.write("WORKED.TXT", read_text(source_path(c.input)));
    // ONELEVEL.TXT stops before the selection's pause and the plot question.
    const std::string answers = c.exit_code == 0 ? kUpToThePlotQuestion + kAfterThePlotQuestion
                                                 : "N\n" + std::string(11, '\n') + "N\n";
    auto r = run_profsnd(c.bufr ? with_bufr(kArgs) : kArgs, answers, dir.path());
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
    EXPECT_EQ(read_text(dir.file("OUT.DAT")), c.report);
    EXPECT_EQ(message_in(dir), c.message);
  }
}

// Terminations and kills at random moments from the answer that starts the
// write to the table that follows it. A termination waits for the set, so
// the folder holds the old pair or the new one; a kill may leave the old
// report without a message, the new report without one, and temporary
// files, which the next run removes however soon it comes.
TEST(FileSafetyEndToEnd, TerminationsAndKillsNeverLeaveANewReportBesideAnOldMessage) {
  const std::string& message = new_message();
  ASSERT_NE(message, "(no message made)");
  // How long the answer takes to reach the table, from one run.
  std::chrono::microseconds phase{0};
  {
    TempDir dir;
    prepare_pair(dir);
    ProfsndProcess run(with_bufr(kArgs), dir.path());
    run.send(kUpToThePlotQuestion);
    ASSERT_TRUE(run.wait_for("Plot profiles")) << run.output();
    auto start = std::chrono::steady_clock::now();
    run.send("N\n");
    ASSERT_TRUE(run.wait_for("Hit ENTER")) << run.output();
    phase = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  }
  std::mt19937 random(1812);
  int outcomes[2][3] = {};  // [kill][old report, new report alone, new pair]
  int reruns = 0;
  for (int attempt = 0; attempt < 60; ++attempt) {
    const bool kill = attempt % 2 == 1;
    SCOPED_TRACE(std::string(kill ? "SIGKILL" : "SIGTERM") + ", attempt " + std::to_string(attempt));
    TempDir dir;
    prepare_pair(dir);
    {
      ProfsndProcess run(with_bufr(kArgs), dir.path());
      run.send(kUpToThePlotQuestion);
      ASSERT_TRUE(run.wait_for("Plot profiles")) << run.output();
      run.send("N\n");
      std::this_thread::sleep_for(std::chrono::microseconds(random() % (phase.count() * 6 / 5 + 1)));
      run.signal(kill ? SIGKILL : SIGTERM);
      run.wait();
    }
    const std::string report = read_text(dir.file("OUT.DAT"));
    const std::string beside = message_in(dir);
    ASSERT_TRUE(report == kOldReport || report == kReport) << report;
    if (report == kOldReport) {
      ASSERT_TRUE(beside == kOldMessage || (kill && beside == "(none)")) << beside;
    } else {
      ASSERT_TRUE(beside == message || (kill && beside == "(none)")) << "a new report beside " << beside;
    }
    outcomes[kill][report == kOldReport ? 0 : beside == "(none)" ? 1 : 2] += 1;
    if (!kill) {
      ASSERT_EQ(files_in(dir.path()), kPairOnly);
      continue;
    }
    const std::vector<std::string> names = files_in(dir.path());
    if (std::none_of(names.begin(), names.end(), [](const std::string& n) { return n[0] == '.'; }))
      continue;
    // What the kill left goes with the next write, started at once.
    ++reruns;
    auto r = run_profsnd(with_bufr(kArgs), kUpToThePlotQuestion + kAfterThePlotQuestion, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(read_text(dir.file("OUT.DAT")), kReport);
    EXPECT_EQ(message_in(dir), message);
    ASSERT_EQ(files_in(dir.path()), kPairOnly);
  }
  std::printf("SIGTERM: old pair %d, new pair %d; SIGKILL: old report %d, new report alone %d, "
              "new pair %d; reruns after leftovers %d\n",
              outcomes[0][0], outcomes[0][2], outcomes[1][0], outcomes[1][1], outcomes[1][2], reruns);
}

}  // namespace
}  // namespace profsnd
