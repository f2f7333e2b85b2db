// Ctrl-C and the other termination signals end a batch run at once, as a
// shell loop over casts expects, and leave only whole reports behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testkit/run_binary.h"
#include "testkit/test_run.h"

#ifndef PROFSND_BINARY
#define PROFSND_BINARY "profsnd"
#endif

namespace profsnd {
namespace {

using testing::files_in;
using testing::read_text;
using testing::run_profsnd;
using testing::source_path;
using testing::TempDir;

// The same cast under two call signs gives two reports.
std::vector<std::string> batch_args(const char* call_sign, const char* report) {
  return {"--batch", "WORKED.TXT", "M", "N", call_sign, report, ".01", ".04"};
}

// Runs script with bash in a process group of its own; returns its pid.
pid_t start_group(const std::string& script, const std::string& folder) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    // The shell of a terminal, whatever the test runner left ignored: a
    // shell that ignores Ctrl-C from its start cannot be made to take it.
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::alarm(60);
    ::execl("/bin/bash", "bash", "-c", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  return pid;
}

// (bash goes on through a SIGQUIT of its own; the run's part is its exit
// code, below.)
TEST(BatchSignals, CtrlCEndsTheRunAndStopsTheLoopLeavingAWholeReport) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    TempDir dir;
    dir.write("WORKED.TXT", read_text(source_path("tests/fixtures/tesac/WORKED.TXT")));
    ASSERT_EQ(run_profsnd(batch_args("CALLA", "A.DAT"), "", dir.path()).exit_code, 0);
    ASSERT_EQ(run_profsnd(batch_args("CALLB", "B.DAT"), "", dir.path()).exit_code, 0);
    const std::string a = read_text(dir.file("A.DAT")), b = read_text(dir.file("B.DAT"));
    ASSERT_NE(a, b);
    // A loop of casts that would outlast the test, each writing OUT.DAT
    // anew; the signal goes to the whole group, as Ctrl-C at the terminal
    // does.
    const std::string run = std::string("'") + PROFSND_BINARY + "' --batch WORKED.TXT M N";
    const std::string script =
        "for i in $(seq 100000); do echo $i > count; if [ $((i % 2)) = 0 ]; then c=CALLA; else c=CALLB; fi; " +
        run + " $c OUT.DAT .01 .04 >/dev/null 2>&1; echo $? >> codes; done; echo finished > count";
    pid_t group = start_group(script, dir.path());
    // The signal comes once two runs of the loop have ended, however slow
    // the machine (or the sanitizers) make each run.
    for (int waited = 0; waited < 3000; ++waited) {
      const std::string done = read_text(dir.file("codes"));
      if (std::count(done.begin(), done.end(), '\n') >= 2) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // bash itself loses a SIGINT that comes between its fork and the exec of
    // the run (the run then never sees it), so another one may be needed,
    // as at the terminal; a run that ignored them would take none.
    int status = 0;
    const auto first_signal = std::chrono::steady_clock::now();
    for (int sent = 0; sent < 40; ++sent) {
      ASSERT_EQ(::kill(-group, sig), 0);
      for (int waited = 0; waited < 25 && ::waitpid(group, &status, WNOHANG) == 0; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (::kill(group, 0) != 0) break;
    }
    // Stopped by the signals, not by the shell's alarm a minute on.
    EXPECT_LT(std::chrono::steady_clock::now() - first_signal, std::chrono::seconds(15)) << "signal " << sig;
    if (::kill(group, 0) == 0) ::waitpid(group, &status, 0);
    // A run that outlives its shell finishes its write before the signal
    // ends it.
    for (int waited = 0; waited < 500 && ::kill(-group, 0) == 0; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string count = read_text(dir.file("count"));
    EXPECT_NE(count, "finished\n") << "signal " << sig;
    // Every run before the signal wrote its report.
    const std::string codes = read_text(dir.file("codes"));
    EXPECT_EQ(codes.find_first_not_of("0\n"), std::string::npos) << codes;
    const std::string report = read_text(dir.file("OUT.DAT"));
    EXPECT_TRUE(report == a || report == b) << report;
    EXPECT_EQ(files_in(dir.path()),
              (std::vector<std::string>{"A.DAT", "B.DAT", "OUT.DAT", "WORKED.TXT", "codes", "count"}))
        << "signal " << sig;
  }
}

// The exit code a signal gives the shell, for a run held where it writes
// its transcript: into a full pipe that nobody reads.
TEST(BatchSignals, ARunEndedByASignalGivesItsNumberPlus128) {
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    TempDir dir;
    dir.write("WORKED.TXT", read_text(source_path("tests/fixtures/tesac/WORKED.TXT")));
    int out[2];
    ASSERT_EQ(::pipe2(out, O_NONBLOCK), 0);
    ::fcntl(out[1], F_SETPIPE_SZ, 4096);
    const std::string filler(4096, 'x');
    while (::write(out[1], filler.data(), filler.size()) > 0) {
    }
    ::fcntl(out[1], F_SETFL, 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
      ::alarm(60);
      std::vector<std::string> args = batch_args("CALLA", "OUT.DAT");
      std::vector<char*> argv = {const_cast<char*>(PROFSND_BINARY)};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(PROFSND_BINARY, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, sig);
    // A run that took no notice goes on once the pipe is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    char drain[4096];
    while (::read(out[0], drain, sizeof drain) > 0) {
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(out[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << sig << " status " << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_FALSE(WCOREDUMP(status));
    const auto files = files_in(dir.path());
    EXPECT_TRUE(files == (std::vector<std::string>{"WORKED.TXT"}) ||
                files == (std::vector<std::string>{"OUT.DAT", "WORKED.TXT"}))
        << files.size();
  }
}

}  // namespace
}  // namespace profsnd
