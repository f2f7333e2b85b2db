// A run with scripted services for tests: keys and answers from a script,
// the console transcript kept, a fixed clock, no printer, a shell that only
// records the commands.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testkit/scripted_console.h"
#include "state/run.h"
#include "runtime/run_stop.h"

namespace profsnd::testing {

class FixedClock : public Clock {
 public:
  DateTime now = {2026, 12, 22, 13, 31, 48};
  int slept_ms = 0;
  DateTime now_gmt() override { return now; }
  void delay_ms(int ms) override { slept_ms += ms; }
};

class RecordingShell : public Shell {
 public:
  std::vector<std::string> commands;
  int run_command(std::string_view c) override {
    commands.emplace_back(c);
    return 0;
  }
};

class RecordingSpeaker : public Speaker {
 public:
  std::vector<int> tones;
  void sound_on(int hz) override { tones.push_back(hz); }
  void sound_off() override {}
};

struct TestRun {
  explicit TestRun(const std::string& input = "")
      : console(input), platform{&console, &clock, &speaker, nullptr, &shell}, run(platform) {}
  std::string transcript() { return console.transcript(); }

  ScriptedConsole console;
  FixedClock clock;
  RecordingSpeaker speaker;
  RecordingShell shell;
  Platform platform;
  Run run;
};

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& contents) const;

 private:
  std::string path_;
};

// Runs the test body with the current folder set to dir.
class ChangeDir {
 public:
  explicit ChangeDir(const std::string& dir);
  ~ChangeDir();

 private:
  std::string old_;
};

std::string read_text(const std::string& path);
// The names in a folder, hidden ones too, sorted.
std::vector<std::string> files_in(const std::string& dir);

// Runs body and gives back the stop that ended it, or nothing when it
// returned normally.
template <typename Body>
std::optional<RunStop> stop_of(Body&& body) {
  try {
    body();
  } catch (const RunStop& stop) {
    return stop;
  }
  return std::nullopt;
}
// The message of that stop, or "(no stop)".
template <typename Body>
std::string stop_message_of(Body&& body) {
  auto stop = stop_of(body);
  return stop ? stop->message : "(no stop)";
}
// Runs body in a child process whose files may grow to at most bytes (a
// write past it fails, for root too) and whose current folder is dir; gives
// back the child's exit code: body's result, 10 when the limit could not be
// set, 11 when the folder could not be entered, -1 when the child did not
// end normally.
int exit_code_with_file_size_limit(std::size_t bytes, const std::string& dir,
                                   const std::function<int()>& body);

// An inode flag of the file system set on path for the life of the object:
// FS_APPEND_FL makes a folder where files can be made but not renamed or
// removed, FS_IMMUTABLE_FL a file that cannot be removed. Setting one needs
// root and a file system that keeps them; ok() tells whether it was set.
class InodeFlag {
 public:
  InodeFlag(const std::string& path, int flag);
  ~InodeFlag();
  InodeFlag(const InodeFlag&) = delete;
  InodeFlag& operator=(const InodeFlag&) = delete;
  bool ok() const { return set_; }

 private:
  std::string path_;
  int flag_;
  bool set_ = false;
};

// The path of a file of the project's tests/fixtures or samples folders.
std::string source_path(const std::string& relative);

// Whether part stands anywhere in text.
inline bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A file of tests/fixtures copied into dir as the name as (folders made).
void copy_fixture(const TempDir& dir, const std::string& fixture, const std::string& as);

// The text of a file of tests/fixtures with the first from in it replaced
// by to (a test failure when from is not there).
std::string fixture_with(const std::string& fixture, const std::string& from, const std::string& to);

// What a shell command writes on standard output (bufr_dump in the tests).
std::string command_output(const std::string& command);

}  // namespace profsnd::testing
