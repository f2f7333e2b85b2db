// The text screen as a model: 80 x 25 cells of character and attribute on
// several display pages, the current attribute, the cursor of each page with
// its visibility and shape, and the PC's wrap and scroll rules. Every console
// back end that shows a screen writes into this model and draws from it, so
// what the operator sees can be checked without a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace profsnd {

struct Cell {
  unsigned char ch = ' ';
  std::uint8_t attribute = 7;
  bool operator==(const Cell&) const = default;
};

inline int make_attribute(int foreground, int background) {
  return (background & 15) * 16 + (foreground & 15);
}

class ScreenBuffer {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kPages = 8;
  // The normal cursor: scan lines 11 to 12 of the character cell.
  static constexpr int kCursorStart = 11, kCursorEnd = 12;

  ScreenBuffer();

  // Direct writes: each character in turn wraps to the next row once the
  // column is past the last one, and the screen scrolls when that row is past
  // the last one; a text that ends in the last column leaves the cursor on
  // its last character.
  void write_at(int row, int column, std::string_view text, int foreground, int background);
  void write(std::string_view text, int foreground, int background);
  void write_plain(std::string_view text);
  void new_line();
  void clear(int foreground, int background);
  void clear_again();
  void set_cursor(int row, int column);
  int cursor_row() const { return pages_[page_].row; }
  int cursor_column() const { return pages_[page_].column; }
  void set_page(int page);
  int page() const { return page_; }
  void hide_cursor() { cursor_visible_ = false; ++cursor_changes_; }
  void show_cursor();
  bool cursor_visible() const { return cursor_visible_; }
  int attribute() const { return attribute_; }

  // Teletype output (console records and echoed input), in the current
  // attribute. Unlike the direct writes a character written in the last
  // column moves the next one to the following row, so a record of exactly
  // 80 characters does not lose its last character to the next one.
  void put_text(std::string_view text);
  void end_line();
  void return_to_line_start();
  // Takes back the last echoed character: the cursor moves one cell back
  // (to the end of the row above from column 1) and a blank is written there.
  void erase_back();

  const Cell& cell(int row, int column) const { return cell(page_, row, column); }
  const Cell& cell(int page, int row, int column) const {
    return pages_[page].cells[(row - 1) * kColumns + (column - 1)];
  }
  // The characters of one row of the shown page, trailing blanks included.
  std::string row_text(int row) const;

  // What changed on the shown page since the last mark_drawn: rows, and a
  // counter for cursor moves and visibility.
  bool row_changed(int row) const { return changed_[row - 1]; }
  void mark_all_changed() { changed_.fill(true); }
  void mark_drawn() { changed_.fill(false); }
  unsigned cursor_changes() const { return cursor_changes_; }

 private:
  struct Page {
    std::array<Cell, kRows * kColumns> cells{};
    int row = 1, column = 1;
  };

  void write_text(std::string_view text, int attribute);
  void next_row(int attribute);
  void scroll_up(int attribute);
  void put_cell(int row, int column, unsigned char ch, int attribute);
  void fill(int attribute);

  std::array<Page, kPages> pages_{};
  int page_ = 0;
  int attribute_ = 7;
  bool cursor_visible_ = true;
  // A teletype character went into the last column; the next one starts the
  // following row.
  bool wrap_pending_ = false;
  std::array<bool, kRows> changed_{};
  unsigned cursor_changes_ = 0;
};

}  // namespace profsnd
