// The console operations on the screen model: every output operation goes
// into a ScreenBuffer, and lines are read key by key with echo and Backspace
// on it. Back ends add only the keys and the drawing (the terminal console;
// the key-list console of the tests).
#pragma once

#include "platform/console/console.h"
#include "platform/console/screen_buffer.h"
#include "platform/console/unicode_text.h"

namespace profsnd {

class ScreenConsole : public Console {
 public:
  // The longest line the operator can type (or max_chars when longer, for
  // a file name); the caller keeps its first max_chars characters.
  static constexpr int kTypingLimit = 127;

  // Records hold UTF-8 where they are not plain ASCII; the screen holds code
  // page 437.
  void put_text(std::string_view text) override { screen.put_text(utf8_to_cp437(text)); }
  void end_line() override { screen.end_line(); }
  void return_to_line_start() override { screen.return_to_line_start(); }
  // A new page on a screen is an empty screen.
  void new_page() override { screen.clear_again(); }

  void write_at(int row, int column, std::string_view text, int foreground,
                int background) override {
    screen.write_at(row, column, utf8_to_cp437(text), foreground, background);
  }
  void write(std::string_view text, int foreground, int background) override {
    screen.write(utf8_to_cp437(text), foreground, background);
  }
  void write_plain(std::string_view text) override { screen.write_plain(utf8_to_cp437(text)); }
  void new_line() override { screen.new_line(); }
  void clear(int foreground, int background) override { screen.clear(foreground, background); }
  void clear_again() override { screen.clear_again(); }
  void set_cursor(int row, int column) override { screen.set_cursor(row, column); }
  void get_cursor(int& row, int& column) override {
    row = screen.cursor_row();
    column = screen.cursor_column();
  }
  void set_page(int page) override { screen.set_page(page); }
  void hide_cursor() override { screen.hide_cursor(); }
  void show_cursor() override { screen.show_cursor(); }

  std::optional<std::string> read_line(int max_chars) override;

  bool has_screen() const override { return true; }
  void set_video(bool on) override;
  bool video_on() const { return video_on_; }

  ScreenBuffer screen;

 private:
  bool video_on_ = true;
};

}  // namespace profsnd
