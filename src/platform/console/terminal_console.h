// The full-screen terminal console: ncurses (loaded when the console
// starts; without it the run goes on in plain lines) draws the shown page of
// the screen model (16 text colours, or 8 with bold for the bright ones; the
// cursor at its cell and with its visibility) and reads the keyboard raw,
// turning escape sequences into PC keys. The terminal is given back in its
// own state at exit, after a fatal stop, on SIGTERM and SIGHUP, and while a
// shell command runs. A terminal made smaller than the screen during the run
// is left for plain lines, as on a pipe, for the rest of it: no question is
// ever asked where the operator cannot see it.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/console/screen_console.h"
#include "platform/console/stream_console.h"

struct screen;  // the curses SCREEN, kept out of this header

namespace profsnd {

struct CursesApi;
// How the console finds the ncurses library (load_curses, or a test's
// stand-in).
using CursesLoader = const CursesApi* (*)(std::string& why);

// True when the terminal console fits: standard input and output are
// terminals and TERM names a terminal that can be addressed (not "dumb").
bool terminal_wanted(std::string_view term);

// The line that says why a terminal of rows x columns gets plain lines: one
// smaller than the 80 x 25 screen in either direction; empty when it fits.
std::string too_small_for_the_screen(int rows, int columns);
// The same for the terminal on standard output as it is now (empty when its
// size cannot be told).
std::string terminal_too_small();

class TerminalConsole : public ScreenConsole {
 public:
  // load finds the ncurses library; null for load_curses.
  explicit TerminalConsole(CursesLoader load = nullptr) : load_(load) {}
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;
  ~TerminalConsole() override;

  // Loads ncurses and takes over the terminal; false when curses cannot run
  // on it (the caller then falls back to the stream console), with the line
  // that says why in why when the library could not be loaded.
  bool start(std::string& why);

  bool key_waiting() override;
  std::optional<Key> read_key() override;

  void bell() override;
  void suspend() override;
  void resume() override;
  // Gives the terminal back and leaves the last screen's text in the
  // terminal's own screen, so the report and the final messages stay visible.
  void shutdown() override;

  // Once the terminal has become too small, everything goes to plain lines.
  void put_text(std::string_view text) override;
  void end_line() override;
  void return_to_line_start() override;
  void new_page() override;
  void write_at(int row, int column, std::string_view text, int foreground, int background) override;
  void write(std::string_view text, int foreground, int background) override;
  void write_plain(std::string_view text) override;
  void new_line() override;
  void clear(int foreground, int background) override;
  void clear_again() override;
  void set_cursor(int row, int column) override;
  void get_cursor(int& row, int& column) override;
  void set_page(int page) override;
  void hide_cursor() override;
  void show_cursor() override;
  std::optional<std::string> read_line(int max_chars) override;
  bool has_screen() const override { return !lines_; }
  void set_video(bool on) override;
  // True once the run has gone on in plain lines.
  bool in_plain_lines() const { return lines_ != nullptr; }

 private:
  enum class Colours { none, eight, sixteen };

  void draw();
  void draw_row(int row);
  // Leaves the full screen for plain lines: the reason, then the text of the
  // screen as it was (the question being asked is its last line).
  void go_on_in_plain_lines(int height, int width);
  // The screen's rows from row first to its last row of text, in the
  // terminal's characters, a line each.
  std::string screen_lines(int first) const;
  // Reads what the terminal sent within timeout_ms into keys_.
  void pump(int timeout_ms);
  void decode_pending();
  void check_signal();
  void leave_curses(bool keep_text);

  CursesLoader load_ = nullptr;
  const CursesApi* curses_ = nullptr;  // loaded at start
  ::screen* term_ = nullptr;
  bool active_ = false;
  bool suspended_ = false;
  bool unicode_ = false;
  Colours colours_ = Colours::none;
  int drawn_height_ = 0, drawn_width_ = 0;
  bool drawn_blank_ = false;
  unsigned drawn_cursor_ = ~0u;
  std::string pending_;  // input bytes not yet read as a key
  std::deque<Key> keys_;
  std::unique_ptr<StreamConsole> lines_;  // the plain lines, once too small
};

}  // namespace profsnd
