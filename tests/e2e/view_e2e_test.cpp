// The interactive view through the real binary: headless with scripted keys
// and PNG snapshots of every drawing, and under Xvfb in the SDL2 window with
// the zoom done by xdotool mouse moves and clicks (skipped where Xvfb or
// xdotool is missing). Both runs go on to the report.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "plot/png_snapshot.h"
#include "testkit/run_binary.h"
#include "testkit/test_run.h"
#include "testkit/virtual_display.h"

namespace profsnd {
namespace {

using testing::read_text;
using testing::run_profsnd;
using testing::source_path;
using testing::TempDir;
using testing::VirtualDisplay;
using testing::have_program;
using testing::shell_output;

const std::vector<std::string> kArgs = {"ship1", "M", "N", "wtest", "OUT.DAT", ".01", ".04"};
// "Show entire trace" N, the ten limit rows, the loader's and the
// selection's pauses, Y to the plot and Y to the markers.
const std::string kToTheView = "N\n" + std::string(10, '\n') + "\n\n" + "Y\n" + "Y\n";
// The report's ENTER and no change.
const std::string kAfterTheView = "\nN\n";

void copy_cast(const TempDir& dir) {
  for (const char* name : {"SHIP1.HDR", "SHIP1.ASC"})
    dir.write(name, read_text(source_path(std::string("tests/fixtures/view/") + name)));
}

std::string repeat(const std::string& key, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += key;
  return r;
}

// Pixels of the left margin that are not the background, in rows top..bottom:
// where the view's text lines stand.
int margin_ink(const Framebuffer& screen, int top, int bottom) {
  int ink = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x < 170; ++x) ink += screen.at(x, y) != 1;
  return ink;
}

TEST(ProfileViewRun, ScriptedZoomAndBackThenTheReport) {
  TempDir dir;
  copy_cast(dir);
  std::filesystem::create_directory(dir.file("snaps"));
  // Left to the temperature curve, the box, its corner moved down and
  // right, zoom; Esc back to the full plot; Esc leaves.
  const std::string left(std::string("\0K", 2)), page_down(std::string("\0Q", 2));
  const std::string view_keys = repeat(left, 22) + "\n" + repeat(page_down, 20) + "\n" + "\x1b\x1b";
  auto r = run_profsnd(kArgs, kToTheView + view_keys + kAfterTheView, dir.path(),
                       {{"PROFSND_DISPLAY", "headless"}, {"PROFSND_SNAPSHOTS", dir.file("snaps")}});
  EXPECT_EQ(r.exit_code, 0) << r.output << r.errors;
  EXPECT_NE(r.output.find("Include inflection points(Y/N)>Y"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("TESAC output is: OUT.DAT"), std::string::npos) << r.output;
  EXPECT_EQ(read_text(dir.file("OUT.DAT")).substr(0, 4), "KKXX");

  Framebuffer full, zoomed, again;
  ASSERT_TRUE(read_png(dir.file("snaps/plot-001.png"), full));
  ASSERT_TRUE(read_png(dir.file("snaps/plot-002.png"), zoomed));
  ASSERT_TRUE(read_png(dir.file("snaps/plot-003.png"), again));
  EXPECT_FALSE(std::filesystem::exists(dir.file("snaps/plot-004.png")));
  EXPECT_EQ(full, again);
  EXPECT_NE(full, zoomed);
  // The full view has its two help lines and no restore line; the zoom has
  // the restore line and no help lines.
  EXPECT_GT(margin_ink(full, 193, 210), 0);
  EXPECT_EQ(margin_ink(full, 233, 240), 0);
  EXPECT_EQ(margin_ink(zoomed, 193, 210), 0);
  EXPECT_GT(margin_ink(zoomed, 233, 240), 0);
  // Both show "ESC to continue"; no printer, so no print line.
  EXPECT_GT(margin_ink(full, 213, 220), 0);
  EXPECT_EQ(margin_ink(full, 223, 230), 0);
}

// Keys typed ahead into the view (a script, a pipe) are taken as fast as
// they come: the view waits only while no key is there.
TEST(ProfileViewRun, KeysTypedAheadAreTakenWithoutWaiting) {
  TempDir dir;
  copy_cast(dir);
  // The first corner, two thousand keys the rubber box passes over, Esc
  // off the box, Esc out of the view.
  const std::string view_keys = "\n" + std::string(2000, 'x') + "\x1b\x1b";
  const auto start = std::chrono::steady_clock::now();
  auto r = run_profsnd(kArgs, kToTheView + view_keys + kAfterTheView, dir.path(),
                       {{"PROFSND_DISPLAY", "headless"}}, 30);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.exit_code, 0) << r.output << r.errors;
  EXPECT_NE(r.output.find("TESAC output is: OUT.DAT"), std::string::npos) << r.output;
  EXPECT_LT(seconds, 8.0);
}

// A damaged file read with every test switched off (minimum = maximum)
// brings a depth far beyond any ocean, or one beyond the range of a real,
// into the plot: the view draws, zooms and leaves as for any cast, and the
// report leaves the level out.
TEST(ProfileViewRun, DepthsBeyondAnyOceanAreDrawnAndLeft) {
  struct Case {
    const char* name;
    const char* deep_level;
  };
  const Case cases[] = {{"DEEP.TXT", " 1.0e12  4.05 34.91\n"}, {"INF.TXT", "  1e124  4.05 34.91\n"}};
  const std::string tests_off = "N\n" + repeat("0\n", 10) + "\n\n" + "Y\n" + "Y\n";
  const std::string zoom_and_leave = "\n" + repeat(std::string("\0Q", 2), 2) + "\n" + "\x1b\x1b";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write(c.name, std::string(" 123193 2305 45 30 N 065 30 W\n    2.0 25.43 35.12\n") + c.deep_level);
    auto r = run_profsnd({c.name, "M", "N", "CALL", "OUT.DAT", ".01", ".04"},
                         tests_off + zoom_and_leave + kAfterTheView, dir.path(),
                         {{"PROFSND_DISPLAY", "headless"}}, 20);
    EXPECT_EQ(r.exit_code, 0) << r.output << r.errors;
    EXPECT_NE(r.output.find("Level 2 at"), std::string::npos) << r.output;
    EXPECT_EQ(read_text(dir.file("OUT.DAT")), "KKXX311232305/745300653088882200023254343512CALL     \n");
  }
}

// CFSYS.CFG with the printer flag (word 8) set, all else 0.
void write_printer_config(const TempDir& dir) {
  std::string config(72, '\0');
  config[16] = 1;
  dir.write("CFSYS.CFG", config);
}

TEST(ProfileViewRun, PrintedToAFileTarget) {
  TempDir dir;
  copy_cast(dir);
  write_printer_config(dir);
  auto r = run_profsnd(kArgs, kToTheView + "p" + kAfterTheView, dir.path(),
                       {{"PROFSND_DISPLAY", "headless"}, {"PROFSND_PRINTER", dir.file("paper.prn")}});
  EXPECT_EQ(r.exit_code, 0) << r.output << r.errors;
  std::string paper = read_text(dir.file("paper.prn"));
  ASSERT_GT(paper.size(), 60u * 645u);
  EXPECT_EQ(paper.substr(0, 3), "\x1b" "3\x18");
  EXPECT_EQ(paper.substr(paper.size() - 2), "\x1b@");
  EXPECT_EQ(read_text(dir.file("OUT.DAT")).substr(0, 4), "KKXX");
}

// libpng is loaded at the first picture: the program links neither it nor
// zlib, so a run that makes no picture never loads them.
TEST(ProfileViewRun, ProgramDoesNotLinkLibpng) {
  std::string libraries = shell_output(std::string("ldd '") + PROFSND_BINARY + "' 2>&1");
  ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libpng"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libz."), std::string::npos) << libraries;
}

// A spool command gets the screen as a PNG, made with the libpng the
// program loads itself.
TEST(ProfileViewRun, PrintedToASpoolCommandAsPng) {
  TempDir dir;
  copy_cast(dir);
  write_printer_config(dir);
  auto r = run_profsnd(kArgs, kToTheView + "p" + kAfterTheView, dir.path(),
                       {{"PROFSND_DISPLAY", "headless"},
                        {"PROFSND_PRINTER", "|cat > '" + dir.file("job.png") + "'"}});
  EXPECT_EQ(r.exit_code, 0) << r.output << r.errors;
  EXPECT_EQ(r.output.find("*** ERROR"), std::string::npos) << r.output;
  // Black dots on white paper, the screen upright: read as the kit's
  // black and white.
  Framebuffer page;
  ASSERT_TRUE(read_png(dir.file("job.png"), page)) << r.output;
  int ink = 0;
  for (std::uint8_t p : page.pixel) ink += p == 0;
  EXPECT_GT(ink, 1000);
  EXPECT_EQ(read_text(dir.file("OUT.DAT")).substr(0, 4), "KKXX");
}

// --- Under Xvfb ------------------------------------------------------------------

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits up to seconds for the condition.
template <typename F>
bool wait_for(F condition, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (condition()) return true;
    pause_ms(50);
  }
  return false;
}

// The binary with its standard input fed in stages from the test.
class StagedRun {
 public:
  StagedRun(const std::string& folder, const std::vector<std::string>& args,
            const std::vector<std::pair<std::string, std::string>>& env) {
    int p[2];
    if (pipe(p) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      dup2(p[0], 0);
      close(p[0]);
      close(p[1]);
      std::freopen("out.txt", "w", stdout);
      std::freopen("err.txt", "w", stderr);
      for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
      alarm(60);
      std::vector<std::string> words = {PROFSND_BINARY};
      words.insert(words.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& w : words) argv.push_back(w.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(p[0]);
    in_ = p[1];
  }
  ~StagedRun() {
    if (in_ >= 0) close(in_);
    if (pid_ > 0 && !done_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  void feed(const std::string& text) {
    if (in_ >= 0 && write(in_, text.data(), text.size()) < 0) {
      close(in_);
      in_ = -1;
    }
  }
  int finish() {
    if (in_ >= 0) close(in_);
    in_ = -1;
    int st = 0;
    waitpid(pid_, &st, 0);
    done_ = true;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  bool done_ = false;
};

TEST(ProfileViewRun, MouseZoomInTheWindowUnderXvfb) {
  if (!have_program("Xvfb") || !have_program("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
  VirtualDisplay x;
  if (!x.start()) GTEST_SKIP() << "Xvfb does not start here";
  TempDir dir;
  copy_cast(dir);
  std::filesystem::create_directory(dir.file("snaps"));
  auto snapshot = [&](int n) {
    char name[32];
    std::snprintf(name, sizeof name, "snaps/plot-%03d.png", n);
    return dir.file(name);
  };

  StagedRun run(dir.path(), kArgs,
                {{"DISPLAY", x.name()}, {"PROFSND_SNAPSHOTS", dir.file("snaps")}, {"PROFSND_DISPLAY", ""},
                 {"WAYLAND_DISPLAY", ""}});
  run.feed(kToTheView);
  const std::string env = "DISPLAY=" + x.name() + " ";
  std::string id;
  ASSERT_TRUE(wait_for([&] {
    id = shell_output(env + "xdotool search --onlyvisible --name 'profsnd plot' 2>/dev/null | head -1");
    return !id.empty();
  }, 20)) << "no plot window: " << read_text(dir.file("err.txt"));
  ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(snapshot(1)); }, 10));

  // The picture fills the window with its aspect kept.
  std::string geometry = shell_output(env + "xdotool getwindowgeometry --shell " + id);
  int width = 640, height = 480;
  std::sscanf(geometry.substr(geometry.find("WIDTH=")).c_str(), "WIDTH=%d", &width);
  std::sscanf(geometry.substr(geometry.find("HEIGHT=")).c_str(), "HEIGHT=%d", &height);
  const double scale = std::min(width / 640.0, height / 480.0);
  const int off_x = static_cast<int>((width - 640 * scale) / 2), off_y = static_cast<int>((height - 480 * scale) / 2);
  auto at = [&](int px, int py) {
    return std::to_string(off_x + static_cast<int>(px * scale)) + " " +
           std::to_string(off_y + static_cast<int>(py * scale));
  };
  auto xdo = [&](const std::string& what) { shell_output(env + "xdotool " + what); };
  auto click = [&](int button) {
    xdo("mousedown " + std::to_string(button));
    pause_ms(300);
    xdo("mouseup " + std::to_string(button));
    pause_ms(300);
  };

  // First corner near 5 degrees at 50 m, the other near 12 degrees at 250 m.
  xdo("mousemove --window " + id + " " + at(322, 40));
  pause_ms(300);
  click(1);
  xdo("mousemove --window " + id + " " + at(394, 127));
  pause_ms(300);
  click(1);
  EXPECT_TRUE(wait_for([&] { return std::filesystem::exists(snapshot(2)); }, 10)) << "no zoom";
  // Right button: the full plot again, then leave.
  pause_ms(300);
  click(3);
  EXPECT_TRUE(wait_for([&] { return std::filesystem::exists(snapshot(3)); }, 10)) << "no full plot again";
  pause_ms(300);
  click(3);
  run.feed(kAfterTheView);
  EXPECT_EQ(run.finish(), 0) << read_text(dir.file("out.txt")) << read_text(dir.file("err.txt"));

  EXPECT_EQ(read_text(dir.file("OUT.DAT")).substr(0, 4), "KKXX");
  Framebuffer full, zoomed, again;
  ASSERT_TRUE(read_png(snapshot(1), full));
  ASSERT_TRUE(read_png(snapshot(2), zoomed));
  ASSERT_TRUE(read_png(snapshot(3), again));
  EXPECT_EQ(full, again);
  EXPECT_NE(full, zoomed);
  EXPECT_GT(margin_ink(zoomed, 233, 240), 0);  // "ESC restores full plot"
  EXPECT_FALSE(std::filesystem::exists(snapshot(4)));
}

}  // namespace
}  // namespace profsnd
