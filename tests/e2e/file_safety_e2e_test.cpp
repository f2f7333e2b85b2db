// What the files in the run's folder look like after runs that hit a
// file-size limit, a named pipe in place of the configuration, and
// terminations at any moment of the report write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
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
// same report removes it.
TEST(FileSafetyEndToEnd, TheNextWriteRemovesATemporaryFileOfAKilledRun) {
  TempDir dir;
  prepare(dir);
  dir.write(".OUT.DAT.tmpK1LLED", "KKXX half");
  // Written by a run before this one: the clock of the file system counts
  // in ticks, so the next run starts a little later.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto r = run_profsnd(kArgs, kUpToThePlotQuestion + "N\n" + "\nN\n", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), kReport);
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"OUT.DAT", "WORKED.TXT"}));
}

}  // namespace
}  // namespace profsnd
