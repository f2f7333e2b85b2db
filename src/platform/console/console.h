// The console service: the text screen and the keyboard, as the program sees
// them. Back ends: the stream console (pipes, scripts), the scripted console
// (unit tests) and the full-screen terminal console.
//
// Rows and columns are 1-based on an 80 x 25 screen; colours are the 16 PC
// text colours and an attribute is background * 16 + foreground.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace profsnd {

// One keystroke as the PC reports it: an ordinary key gives its character
// code with extended 0; arrows, Home, End, Page Up/Down and F1-F10 give the
// keyboard scan code with extended 255.
struct Key {
  int code = 0;
  int extended = 0;
  bool operator==(const Key&) const = default;
};

namespace keys {
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kBackspace = 8;
constexpr int kExtended = 255;
constexpr int kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
constexpr int kHome = 71, kEnd = 79, kPageUp = 73, kPageDown = 81;
constexpr int kF1 = 59, kF10 = 68;
}  // namespace keys

class Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  virtual ~Console() = default;

  // Teletype output, used by console records: text at the cursor in the
  // current attribute (wrapping and scrolling), the end of a line, the return
  // to the start of the current line, and a new page.
  virtual void put_text(std::string_view text) = 0;
  virtual void end_line() = 0;
  virtual void return_to_line_start() = 0;
  virtual void new_page() = 0;

  // Direct screen operations.
  virtual void write_at(int row, int column, std::string_view text, int foreground,
                        int background) = 0;
  virtual void write(std::string_view text, int foreground, int background) = 0;
  virtual void write_plain(std::string_view text) = 0;
  virtual void new_line() = 0;
  virtual void clear(int foreground, int background) = 0;
  virtual void clear_again() = 0;
  virtual void set_cursor(int row, int column) = 0;
  virtual void get_cursor(int& row, int& column) = 0;
  virtual void set_page(int page) = 0;
  virtual void hide_cursor() = 0;
  virtual void show_cursor() = 0;

  // Keyboard. read_key waits; both reads give nothing at the end of input.
  // Keys pushed by another window (the plot) come before the back end's own.
  virtual bool key_waiting() = 0;
  virtual std::optional<Key> read_key() = 0;
  // Reads one line of up to max_chars characters (the rest of a longer line
  // is dropped), with echo where the back end echoes.
  virtual std::optional<std::string> read_line(int max_chars) = 0;
  void push_key(Key key) { pushed_.push_back(key); }

  // True when the back end answers every question itself, as ENTER alone
  // and N would (batch runs): a question that has no such answer cannot be
  // asked there.
  virtual bool answers_by_default() const { return false; }
  // True when the back end shows a real screen (clock, screen saver and
  // colours have something to act on); false for streams and scripts.
  virtual bool has_screen() const { return false; }
  // Sound the bell (the speaker's only voice on a terminal).
  virtual void bell() {}
  // Gives the terminal to another program (a shell command) and takes it back.
  virtual void suspend() {}
  virtual void resume() {}
  // Restores the terminal for good (exit, fatal stop, signal).
  virtual void shutdown() {}
  // Switches the picture off (an empty screen, the contents kept) and on
  // again: the screen saver of a console without an empty text page.
  virtual void set_video(bool /*on*/) {}

  // Whether the last console record left its line open (prompt form).
  bool line_open = false;

 protected:
  std::optional<Key> take_pushed() {
    if (pushed_.empty()) return std::nullopt;
    Key k = pushed_.front();
    pushed_.pop_front();
    return k;
  }
  bool has_pushed() const { return !pushed_.empty(); }

 private:
  std::deque<Key> pushed_;
};

}  // namespace profsnd
