// The full-screen console on a real terminal: the binary runs in a tmux
// window of 80 x 25, keys go in with send-keys and the screen is read back
// with capture-pane. Skipped where tmux is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "testkit/run_binary.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::read_text;
using testing::run_profsnd;
using testing::source_path;
using testing::TempDir;

std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

bool tmux_installed() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// One tmux server of its own per test, so nothing else's sessions are seen
// or touched.
class TmuxWindow {
 public:
  TmuxWindow() : socket_("profsnd-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++count_)) {}
  ~TmuxWindow() { tmux({"kill-server"}); }

  void start(const std::string& folder, const std::string& command, int rows = 25) {
    // The pane's shell line: the exit code stays on the screen afterwards.
    std::string line = "cd " + shell_quoted(folder) + " && env SHELL=/bin/sh " + command +
                       "; echo EXIT=$?; sleep 600";
    tmux({"new-session", "-d", "-x", "80", "-y", std::to_string(rows), line});
  }
  // The window made smaller (or larger), as the operator drags it.
  void resize(int columns, int rows) {
    tmux({"resize-window", "-t", "0", "-x", std::to_string(columns), "-y", std::to_string(rows)});
  }
  void keys(const std::vector<std::string>& names) {
    std::vector<std::string> args{"send-keys", "-t", "0"};
    args.insert(args.end(), names.begin(), names.end());
    tmux(args);
  }
  void type(const std::string& text) { tmux({"send-keys", "-t", "0", "-l", text}); }
  std::vector<std::string> rows() {
    std::string out = tmux({"capture-pane", "-p", "-t", "0"});
    std::vector<std::string> r;
    std::size_t start = 0;
    for (std::size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
      r.push_back(out.substr(start, nl - start));
    r.resize(25);
    return r;
  }
  std::string screen() {
    std::string s;
    for (const auto& r : rows()) s += r + "\n";
    return s;
  }
  // Waits until the screen shows the text; false after the timeout.
  bool wait_for(const std::string& text, int timeout_ms = 5000) {
    for (int waited = 0; waited < timeout_ms; waited += 50) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Presses Enter until the text shows (the dialog rows before a question).
  bool enter_until(const std::string& text, int presses = 30) {
    for (int i = 0; i < presses; ++i) {
      if (wait_for(text, 400)) return true;
      keys({"Enter"});
    }
    return wait_for(text, 1000);
  }

 private:
  std::string tmux(const std::vector<std::string>& args) {
    std::string cmd = "tmux -L " + shell_quoted(socket_) + " -f /dev/null";
    for (const auto& a : args) cmd += " " + shell_quoted(a);
    cmd += " 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[4096];
      for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
      ::pclose(p);
    }
    return out;
  }

  std::string socket_;
  static inline int count_ = 0;
};

void copy_cast(const TempDir& dir) {
  for (const char* name : {"SHIP1.HDR", "SHIP1.ASC"})
    dir.write(name, read_text(source_path(std::string("tests/fixtures/terminal/") + name)));
}

// CFSYS.CFG with the screen saver's idle time, the display code and the
// colour flag set, every other word 0.
void write_config(const TempDir& dir, int blank_seconds, int display_code) {
  std::string bytes(72, '\0');
  auto put = [&](int word, int value) {
    bytes[2 * word] = static_cast<char>(value & 0xFF);
    bytes[2 * word + 1] = static_cast<char>((value >> 8) & 0xFF);
  };
  put(19, blank_seconds);
  put(24, display_code);
  put(35, 1);
  dir.write("CFSYS.CFG", bytes);
}

// N to the plot and the change question, each answered once it shows; the
// terminal is given back with the last screen left on it.
void answer_to_the_end(TmuxWindow& w) {
  ASSERT_TRUE(w.enter_until("Plot profiles(Y/N)>")) << w.screen();
  w.type("n");
  w.keys({"Enter"});
  ASSERT_TRUE(w.enter_until("Change tolerences and/or limits(Y/N)>")) << w.screen();
  w.type("n");
  w.keys({"Enter"});
  ASSERT_TRUE(w.wait_for("EXIT=0")) << w.screen();
  EXPECT_NE(w.screen().find("TESAC output is: TESAC.DAT"), std::string::npos) << w.screen();
}

bool is_blank(const std::vector<std::string>& rows) {
  for (const auto& r : rows)
    if (r.find_first_not_of(' ') != std::string::npos) return false;
  return true;
}

TEST(TerminalE2eTest, DialogClockAndShellCommandOnTheFullScreen) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  copy_cast(dir);
  TmuxWindow w;
  w.start(dir.path(), shell_quoted(PROFSND_BINARY) + " OBSN4");
  ASSERT_TRUE(w.wait_for("(hit ENTER alone to ABORT).")) << w.screen();
  EXPECT_EQ(w.rows()[0], "Enter dir command path\\wild card specification, or");

  // The name is echoed as typed and edited with Backspace; an arrow key
  // puts nothing into the line.
  w.type("SHIPX");
  w.keys({"BSpace", "Left", "Up"});
  w.type("1");
  ASSERT_TRUE(w.wait_for("\nSHIP1\n")) << w.screen();
  w.keys({"Enter"});

  ASSERT_TRUE(w.enter_until("Show entire trace(Y/N)>")) << w.screen();
  // The question starts its row, with "(Y/N)>" right after it.
  bool at_row_start = false;
  for (const auto& r : w.rows())
    if (r.rfind("Show entire trace(Y/N)>", 0) == 0) at_row_start = true;
  EXPECT_TRUE(at_row_start) << w.screen();

  // The clock at row 1, column 61, ticking while the question waits.
  const std::regex clock("GMT[0-9]{2}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}");
  ASSERT_TRUE(w.wait_for("GMT")) << w.screen();
  std::string first = w.rows()[0].substr(60, 20);
  EXPECT_TRUE(std::regex_match(first, clock)) << w.rows()[0];
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  std::string second = w.rows()[0].substr(60, 20);
  EXPECT_TRUE(std::regex_match(second, clock)) << w.rows()[0];
  EXPECT_NE(first, second);

  w.type("n");
  w.keys({"Enter"});
  ASSERT_TRUE(w.enter_until("Pause - Please enter a blank line (to continue) or a DOS command."))
      << w.screen();

  // A command at the pause runs in the terminal; its output stays until
  // ENTER, then the program's screen comes back.
  w.type("echo terminal-e2e-$((6 * 7))");
  w.keys({"Enter"});
  ASSERT_TRUE(w.wait_for("terminal-e2e-42")) << w.screen();
  ASSERT_TRUE(w.wait_for("Press ENTER to return")) << w.screen();
  w.keys({"Enter"});
  ASSERT_TRUE(w.wait_for("echo terminal-e2e-$((6 * 7))")) << w.screen();
  EXPECT_EQ(w.screen().find("Press ENTER to return"), std::string::npos);

  answer_to_the_end(w);
  EXPECT_TRUE(std::ifstream(dir.file("TESAC.DAT")).good());
}

TEST(TerminalE2eTest, TheScreenSaverBlanksAndTheWakingKeyIsDropped) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  copy_cast(dir);
  write_config(dir, 2, 4);
  TmuxWindow w;
  w.start(dir.path(), shell_quoted(PROFSND_BINARY) + " SHIP1 M Y ABC OUT.DAT");
  ASSERT_TRUE(w.enter_until("Show entire trace(Y/N)>")) << w.screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  EXPECT_TRUE(is_blank(w.rows())) << w.screen();

  // "n" only brings the screen back: it is not taken as the answer.
  w.type("n");
  ASSERT_TRUE(w.wait_for("Show entire trace(Y/N)>")) << w.screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(w.screen().find("Show entire trace(Y/N)>N"), std::string::npos) << w.screen();
  w.type("n");
  ASSERT_TRUE(w.wait_for("Show entire trace(Y/N)>N")) << w.screen();
}

TEST(TerminalE2eTest, SigtermDuringAShellCommandGivesTheTerminalBackAtOnce) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  copy_cast(dir);
  TmuxWindow w;
  // The program's own pid, for the signal; afterwards the terminal's modes.
  w.start(dir.path(), "sh -c " +
                          shell_quoted("echo $$ > profsnd.pid; exec " +
                                       shell_quoted(PROFSND_BINARY) + " SHIP1 M Y ABC OUT.DAT") +
                          "; echo CODE=$? $(stty -a | grep -o -e ' -icanon' -e ' -echo ')");
  ASSERT_TRUE(w.enter_until("Show entire trace(Y/N)>")) << w.screen();
  w.type("n");
  w.keys({"Enter"});
  ASSERT_TRUE(w.enter_until("Pause - Please enter a blank line (to continue) or a DOS command."))
      << w.screen();
  w.type("sleep 2");
  w.keys({"Enter"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int pid = std::stoi(read_text(dir.file("profsnd.pid")));
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  // No "Press ENTER to return" to wait on: the program ends when the
  // command does, with the terminal in its ordinary modes.
  ASSERT_TRUE(w.wait_for("CODE=143\n")) << w.screen();
  EXPECT_EQ(w.screen().find("Press ENTER to return"), std::string::npos) << w.screen();
}

// Answers the Sea-Bird cast's run in plain lines, each question seen on
// the terminal before it is answered.
void answer_every_question_in_plain_lines(TmuxWindow& w) {
  ASSERT_TRUE(w.enter_until("Show entire trace(Y/N)>")) << w.screen();
  w.type("n");
  w.keys({"Enter"});
  answer_to_the_end(w);
}

// xterm, GNOME Terminal and PuTTY open at 80 x 24: the run goes on in plain
// lines, with one line saying why, and every question shows.
TEST(TerminalE2eTest, AnEightyByTwentyFourTerminalGetsPlainLines) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  copy_cast(dir);
  TmuxWindow w;
  w.start(dir.path(), shell_quoted(PROFSND_BINARY) + " OBSN4", 24);
  ASSERT_TRUE(w.wait_for("profsnd: the terminal is 80 x 24, the full screen needs 80 x 25: plain lines.\n"))
      << w.screen();
  ASSERT_TRUE(w.wait_for("(hit ENTER alone to ABORT).")) << w.screen();
  w.type("SHIP1");
  w.keys({"Enter"});
  answer_every_question_in_plain_lines(w);
}

// A window made smaller during the run: the screen is left for plain lines
// at once, showing the question being asked, which is then answered there.
TEST(TerminalE2eTest, ATerminalMadeSmallerGoesOnInPlainLines) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  copy_cast(dir);
  TmuxWindow w;
  w.start(dir.path(), shell_quoted(PROFSND_BINARY) + " OBSN4");
  ASSERT_TRUE(w.wait_for("(hit ENTER alone to ABORT).")) << w.screen();
  w.type("SHI");
  w.resize(80, 24);
  ASSERT_TRUE(w.wait_for("the full screen needs 80 x 25: plain lines.\n")) << w.screen();
  ASSERT_TRUE(w.wait_for("(hit ENTER alone to ABORT).\nSHI")) << w.screen();
  w.type("P1");
  w.keys({"Enter"});
  answer_every_question_in_plain_lines(w);
}

TEST(TerminalE2eTest, PlainOptionComesBeforeTheArguments) {
  TempDir dir;
  auto r = run_profsnd({"--plain", "OBSN4"}, "\n", dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find("(hit ENTER alone to ABORT)."), std::string::npos) << r.output;
  EXPECT_EQ(run_profsnd({"--plain", "--bogus"}, "", dir.path()).exit_code, 2);
}

}  // namespace
}  // namespace profsnd
