// The stream console: records go to standard output as plain lines, keys are
// read byte by byte from standard input. Used whenever standard input is not
// a terminal (pipes, the transmission system, scripted runs).
#pragma once

#include <cstdio>

#include "platform/console/console.h"

namespace profsnd {

class StreamConsole : public Console {
 public:
  StreamConsole(std::FILE* in, std::FILE* out) : in_(in), out_(out) {}

  void put_text(std::string_view text) override;
  void end_line() override;
  void return_to_line_start() override;
  void new_page() override;

  void write_at(int row, int column, std::string_view text, int foreground,
                int background) override;
  void write(std::string_view text, int foreground, int background) override;
  void write_plain(std::string_view text) override;
  void new_line() override;
  void clear(int foreground, int background) override;
  void clear_again() override;
  void set_cursor(int row, int column) override;
  void get_cursor(int& row, int& column) override;
  void set_page(int) override {}
  void hide_cursor() override {}
  void show_cursor() override {}

  bool key_waiting() override;
  std::optional<Key> read_key() override;
  std::optional<std::string> read_line(int max_chars) override;

 protected:
  // The operator's Enter ends the line a prompt left open.
  void end_open_line();

 private:
  int get_byte();
  void text(std::string_view s);

  std::FILE* in_;
  std::FILE* out_;
  int column_ = 1;  // column the next character lands in (1-based)
  int peeked_ = -2;  // -2: nothing peeked
};

}  // namespace profsnd
