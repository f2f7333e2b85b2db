// The full-screen terminal console: ncurses draws the shown page of the
// screen model (16 text colours, or 8 with bold for the bright ones; the
// cursor at its cell and with its visibility) and reads the keyboard raw,
// turning escape sequences into PC keys. The terminal is given back in its
// own state at exit, after a fatal stop, on SIGTERM and SIGHUP, and while a
// shell command runs.
#pragma once

#include <deque>
#include <string>

#include "platform/screen_console.h"

struct screen;  // the curses SCREEN, kept out of this header

namespace profsnd {

// True when the terminal console fits: standard input and output are
// terminals and TERM names a terminal that can be addressed (not "dumb").
bool terminal_wanted(std::string_view term);

class TerminalConsole : public ScreenConsole {
 public:
  TerminalConsole() = default;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;
  ~TerminalConsole() override;

  // Takes over the terminal; false when curses cannot run on it (the caller
  // then falls back to the stream console).
  bool start();

  bool key_waiting() override;
  std::optional<Key> read_key() override;

  void bell() override;
  void suspend() override;
  void resume() override;
  // Gives the terminal back and leaves the last screen's text in the
  // terminal's own screen, so the report and the final messages stay visible.
  void shutdown() override;

 private:
  enum class Colours { none, eight, sixteen };

  void draw();
  void draw_row(int row);
  void draw_too_small(int height, int width);
  // Reads what the terminal sent within timeout_ms into keys_.
  void pump(int timeout_ms);
  void decode_pending();
  void check_signal();
  void leave_curses(bool keep_text);

  ::screen* term_ = nullptr;
  bool active_ = false;
  bool suspended_ = false;
  bool unicode_ = false;
  Colours colours_ = Colours::none;
  int drawn_height_ = 0, drawn_width_ = 0;
  bool drawn_blank_ = false;
  bool drawn_small_ = false;
  unsigned drawn_cursor_ = ~0u;
  std::string pending_;  // input bytes not yet read as a key
  std::deque<Key> keys_;
};

}  // namespace profsnd
