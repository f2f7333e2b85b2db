// For the support library's tests: a scripted console that also keeps each
// direct screen write with its position and colours, and each cursor move,
// so that the warning screen and the question colours can be checked.
#pragma once

#include <string>
#include <vector>

#include "testkit/scripted_console.h"
#include "testkit/test_run.h"

namespace profsnd::testing {

struct DirectWrite {
  int row = 0, column = 0;  // 0 when written at the cursor
  std::string text;
  int foreground = -1, background = -1;  // -1 for the current attribute
  bool operator==(const DirectWrite&) const = default;
};

class LoggingConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  void write_at(int row, int column, std::string_view text, int fg, int bg) override {
    writes.push_back({row, column, std::string(text), fg, bg});
    ScriptedConsole::write_at(row, column, text, fg, bg);
  }
  void write(std::string_view text, int fg, int bg) override {
    writes.push_back({0, 0, std::string(text), fg, bg});
    ScriptedConsole::write(text, fg, bg);
  }
  void write_plain(std::string_view text) override {
    writes.push_back({0, 0, std::string(text), -1, -1});
    ScriptedConsole::write_plain(text);
  }
  void set_cursor(int row, int column) override {
    cursor_moves.push_back({row, column});
    ScriptedConsole::set_cursor(row, column);
  }
  void clear_again() override {
    ++clears;
    ScriptedConsole::clear_again();
  }
  std::vector<DirectWrite> writes;
  std::vector<std::pair<int, int>> cursor_moves;
  int clears = 0;
};

// A speaker whose tones go into the console's log of writes as "beep",
// so that their place among the writes shows.
class LoggingSpeaker : public Speaker {
 public:
  explicit LoggingSpeaker(LoggingConsole& console) : console_(console) {}
  void sound_on(int hz) override { console_.writes.push_back({-1, -1, "beep", hz, -1}); }
  void sound_off() override {}

 private:
  LoggingConsole& console_;
};

// A run on the logging console with the scripted clock.
struct LoggedRun {
  explicit LoggedRun(const std::string& input = "")
      : console(input),
        speaker(console),
        platform{&console, &clock, &speaker, nullptr, &shell},
        run(platform) {}
  LoggingConsole console;
  FixedClock clock;
  LoggingSpeaker speaker;
  RecordingShell shell;
  Platform platform;
  Run run;
};

}  // namespace profsnd::testing
