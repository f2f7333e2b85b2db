// The whole program against `wc -l` on the same cast: profsnd run through a
// pipe-like standard input (the stream console) on a 5200-line fixed-column
// cast, and its start-up alone (an empty answer at the input prompt). Runs of
// the two programs alternate, so that a busy machine slows both alike; the
// counters give the median of the ratios, the median times and the peak
// memory of profsnd (from one more run under /usr/bin/time).
//
// The cast and the report are in a folder in memory (/dev/shm) where there
// is one, so that what is timed is the program; the OnDisk run adds what the
// disk takes to make the report durable (the fsync and the rename).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "testkit/test_run.h"

extern char** environ;

#ifndef PROFSND_BINARY
#define PROFSND_BINARY "profsnd"
#endif

namespace {

using profsnd::testing::ChangeDir;
using profsnd::testing::TempDir;

struct Timed {
  double ms = 0;
  int exit_code = -1;
};

// Runs a program with standard input from a file and the output thrown away.
Timed run_program(const std::vector<std::string>& args, const std::string& input_file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  Timed t;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid)
      t.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  t.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  return t;
}

// Peak memory of a program in kB, as GNU time gives it; 0 when there is no
// /usr/bin/time. (The usage that wait4 reports for a child of this process
// would count the benchmark's own memory from before the exec.)
long peak_memory_kb(const std::vector<std::string>& args, const std::string& input_file) {
  if (::access("/usr/bin/time", X_OK) != 0) return 0;
  std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", "PEAK_KB"};
  timed.insert(timed.end(), args.begin(), args.end());
  if (run_program(timed, input_file).exit_code < 0) return 0;
  // The last line: a failing command's exit status comes first.
  std::string text = profsnd::testing::read_text("PEAK_KB");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return std::atol(text.c_str() + (text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1));
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A smooth cast below one header line: levels from 2 m, spacing apart, the
// depths with their decimals.
std::string fixed_column_cast(int levels = 5199, double spacing = 0.2, int decimals = 1) {
  std::string text = " 061526 1412 38 47 N 071 29 W\n";
  char line[64];
  for (int l = 0; l < levels; ++l) {
    const double z = 2.0 + spacing * l;
    std::snprintf(line, sizeof line, " %6.*f %5.2f %5.2f\n", decimals, z,
                  4.0 + 20.0 / (1.0 + std::exp((z - 150.0) / 40.0)), 34.5 + 0.5 * std::tanh((z - 300.0) / 200.0));
    text += line;
  }
  return text;
}

// Alternates runs of profsnd and of wc -l on the cast and reports them.
// A temporary folder in memory when the machine has one, else the usual.
class BenchFolder {
 public:
  explicit BenchFolder(bool in_memory) : saved_(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "") {
    struct stat st;
    if (in_memory && ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) ::setenv("TMPDIR", "/dev/shm", 1);
    dir_ = std::make_unique<TempDir>();
    if (saved_.empty()) ::unsetenv("TMPDIR");
    else ::setenv("TMPDIR", saved_.c_str(), 1);
  }
  const TempDir& dir() const { return *dir_; }

 private:
  std::string saved_;
  std::unique_ptr<TempDir> dir_;
};

void compare_with_wc(benchmark::State& state, const std::vector<std::string>& args, const std::string& answers,
                     int expected_exit_code, bool in_memory = true) {
  BenchFolder folder(in_memory);
  const TempDir& dir = folder.dir();
  dir.write("CAST5200.TXT", fixed_column_cast());
  dir.write("ANSWERS", answers);
  ChangeDir in(dir.path());
  std::vector<std::string> profsnd_args = {PROFSND_BINARY};
  profsnd_args.insert(profsnd_args.end(), args.begin(), args.end());
  std::vector<double> ratios, ours, wc;
  for (auto _ : state) {
    Timed p = run_program(profsnd_args, "ANSWERS");
    Timed w = run_program({"wc", "-l", "CAST5200.TXT"}, "ANSWERS");
    if (p.exit_code != expected_exit_code || w.exit_code != 0) {
      state.SkipWithError("a run failed");
      return;
    }
    state.SetIterationTime(p.ms / 1000);
    ratios.push_back(p.ms / w.ms);
    ours.push_back(p.ms);
    wc.push_back(w.ms);
  }
  state.counters["ratio_to_wc"] = median(ratios);
  state.counters["profsnd_ms"] = median(ours);
  state.counters["wc_ms"] = median(wc);
  state.counters["peak_MB"] = static_cast<double>(peak_memory_kb(profsnd_args, "ANSWERS")) / 1024;
}

// "Show entire trace" N, ten limit rows, the loader's and the selection's
// pauses, "Plot profiles" N, ENTER after the table, no change.
void BM_StreamRun5200Lines(benchmark::State& state) {
  compare_with_wc(state, {"CAST5200.TXT", "M", "Y", "CALL", "OUT.DAT", ".01", ".04"},
                  "N\n" + std::string(12, '\n') + "N\n\nN\n", 0);
}
BENCHMARK(BM_StreamRun5200Lines)->UseManualTime()->Iterations(61)->Unit(benchmark::kMillisecond);

void BM_StreamRun5200LinesOnDisk(benchmark::State& state) {
  compare_with_wc(state, {"CAST5200.TXT", "M", "Y", "CALL", "OUT.DAT", ".01", ".04"},
                  "N\n" + std::string(12, '\n') + "N\n\nN\n", 0, false);
}
BENCHMARK(BM_StreamRun5200LinesOnDisk)->UseManualTime()->Iterations(61)->Unit(benchmark::kMillisecond);

// The same run with a PNG picture beside the report: its profsnd_ms less
// that of BM_StreamRun5200Lines is what the picture costs a run (loading
// cairo and the font, drawing, the PNG's compression, its write).
void BM_StreamRun5200LinesWithPicture(benchmark::State& state) {
  compare_with_wc(state, {"--picture", "%s.png", "CAST5200.TXT", "M", "Y", "CALL", "OUT.DAT", ".01", ".04"},
                  "N\n" + std::string(12, '\n') + "N\n\nN\n", 0);
}
BENCHMARK(BM_StreamRun5200LinesWithPicture)->UseManualTime()->Iterations(61)->Unit(benchmark::kMillisecond);

// A batch run of a cast of 20,000 levels (an XCTD to 1000 m at 0.05 m) with
// and without --bufr, the two alternating: bufr_extra_ms is the median of
// what the message adds to a run (loading ecCodes and its tables, laying out
// and encoding the levels, writing the file).
void BM_BatchRun20000LevelsWithMessage(benchmark::State& state) {
  BenchFolder folder(true);
  const TempDir& dir = folder.dir();
  dir.write("DEEP.TXT", fixed_column_cast(20000, 0.05, 2));
  dir.write("ANSWERS", "");
  ChangeDir in(dir.path());
  const std::vector<std::string> plain = {PROFSND_BINARY, "--batch", "--limit", "max-depth=2000",
                                          "DEEP.TXT", "M", "Y", "SHIP1", "OUT.DAT"};
  std::vector<std::string> with_message = plain;
  with_message.insert(with_message.begin() + 2, "--bufr");
  std::vector<double> extra, ours;
  for (auto _ : state) {
    Timed p = run_program(plain, "ANSWERS");
    Timed b = run_program(with_message, "ANSWERS");
    if (p.exit_code != 0 || b.exit_code != 0) {
      state.SkipWithError("a run failed");
      return;
    }
    state.SetIterationTime(b.ms / 1000);
    extra.push_back(b.ms - p.ms);
    ours.push_back(p.ms);
  }
  state.counters["bufr_extra_ms"] = median(extra);
  state.counters["without_ms"] = median(ours);
}
BENCHMARK(BM_BatchRun20000LevelsWithMessage)->UseManualTime()->Iterations(31)->Unit(benchmark::kMillisecond);

// The help text and the input prompt, answered with ENTER alone.
void BM_StreamStartUp(benchmark::State& state) { compare_with_wc(state, {}, "\n", 1); }
BENCHMARK(BM_StreamStartUp)->UseManualTime()->Iterations(61)->Unit(benchmark::kMillisecond);

}  // namespace
