/*
 * Keeps pages of character cells with their attributes, and marks the rows that differ since they
 * were last taken as unchanged. Single characters go through put_cell, while scrolling, filling
 * and changing page mark every row. Each page has its own cursor, but the row marks, the current
 * attribute and the pending wrap are shared by all pages. Teletype output delays its wrap at the
 * last column; direct writes do not carry a wrap over to the next call.
 */
#include "platform/console/screen_buffer.h"

#include <algorithm>

namespace profsnd {

ScreenBuffer::ScreenBuffer() { changed_.fill(true); }

// Row and column are 1-based and must already be on the screen. Rewriting a cell with the same
// content leaves its row unmarked.
void ScreenBuffer::put_cell(int row, int column, unsigned char ch, int attribute) {
  Cell& c = pages_[page_].cells[(row - 1) * kColumns + (column - 1)];
  Cell n{ch, static_cast<std::uint8_t>(attribute)};
  if (c == n) return;
  c = n;
  changed_[row - 1] = true;
}

// Moves the contents only; the callers put the cursor back on the last row.
void ScreenBuffer::scroll_up(int attribute) {
  auto& cells = pages_[page_].cells;
  std::copy(cells.begin() + kColumns, cells.end(), cells.begin());
  std::fill(cells.end() - kColumns, cells.end(), Cell{' ', static_cast<std::uint8_t>(attribute)});
  changed_.fill(true);
}

void ScreenBuffer::next_row(int attribute) {
  Page& p = pages_[page_];
  p.column = 1;
  if (++p.row > kRows) {
    scroll_up(attribute);
    p.row = kRows;
  }
}

// Wraps before a character, not after one: from column 79, "abc" puts c in column 1 of the next
// row, while "ab" ends with column 81, cut back to 80, so a following write replaces the b.
void ScreenBuffer::write_text(std::string_view text, int attribute) {
  wrap_pending_ = false;
  Page& p = pages_[page_];
  int row = p.row, column = p.column;
  for (char ch : text) {
    if (column > kColumns) {
      column = 1;
      if (++row > kRows) {
        scroll_up(attribute);
        row = kRows;
      }
    }
    put_cell(row, column, static_cast<unsigned char>(ch), attribute);
    ++column;
  }
  // Ending in the last column leaves the cursor on the last character.
  p.row = row;
  p.column = std::min(column, kColumns);
  ++cursor_changes_;
}

void ScreenBuffer::write_at(int row, int column, std::string_view text, int foreground,
                            int background) {
  set_cursor(row, column);
  write_text(text, make_attribute(foreground, background));
}

void ScreenBuffer::write(std::string_view text, int foreground, int background) {
  write_text(text, make_attribute(foreground, background));
}

void ScreenBuffer::write_plain(std::string_view text) { write_text(text, attribute_); }

void ScreenBuffer::new_line() {
  wrap_pending_ = false;
  next_row(attribute_);
  ++cursor_changes_;
}

void ScreenBuffer::fill(int attribute) {
  Page& p = pages_[page_];
  p.cells.fill(Cell{' ', static_cast<std::uint8_t>(attribute)});
  p.row = 1;
  p.column = 1;
  wrap_pending_ = false;
  changed_.fill(true);
  ++cursor_changes_;
}

void ScreenBuffer::clear(int foreground, int background) {
  // The colours stay current for write_plain, put_text and clear_again; write and write_at use
  // their own without changing these.
  attribute_ = make_attribute(foreground, background);
  fill(attribute_);
}

void ScreenBuffer::clear_again() { fill(attribute_); }

void ScreenBuffer::set_cursor(int row, int column) {
  Page& p = pages_[page_];
  p.row = std::clamp(row, 1, kRows);
  p.column = std::clamp(column, 1, kColumns);
  wrap_pending_ = false;
  ++cursor_changes_;
}

void ScreenBuffer::set_page(int page) {
  page = std::clamp(page, 0, kPages - 1);
  if (page == page_) return;
  page_ = page;
  // The pending wrap belongs to the cursor of the page just left; kept, it would move the new
  // page's cursor down a row.
  wrap_pending_ = false;
  changed_.fill(true);
  ++cursor_changes_;
}

void ScreenBuffer::show_cursor() {
  cursor_visible_ = true;
  ++cursor_changes_;
}

void ScreenBuffer::put_text(std::string_view text) {
  Page& p = pages_[page_];
  for (char ch : text) {
    if (ch == '\n') {
      end_line();
      continue;
    }
    if (ch == '\r') {
      return_to_line_start();
      continue;
    }
    if (wrap_pending_) {
      wrap_pending_ = false;
      next_row(attribute_);
    }
    put_cell(p.row, p.column, static_cast<unsigned char>(ch), attribute_);
    // The cursor waits on the last column until another character comes. A full line followed by a
    // line end thus moves down one row, not two.
    if (p.column == kColumns) wrap_pending_ = true;
    else ++p.column;
  }
  ++cursor_changes_;
}

void ScreenBuffer::end_line() { new_line(); }

void ScreenBuffer::return_to_line_start() {
  wrap_pending_ = false;
  pages_[page_].column = 1;
  ++cursor_changes_;
}

void ScreenBuffer::erase_back() {
  Page& p = pages_[page_];
  // With a wrap pending the cursor still stands on the last character written, so that cell is
  // blanked without stepping back. Otherwise column 1 steps to the end of the row above, and the
  // top left corner has nothing to erase.
  if (wrap_pending_) {
    wrap_pending_ = false;
  } else if (p.column > 1) {
    --p.column;
  } else if (p.row > 1) {
    --p.row;
    p.column = kColumns;
  } else {
    return;
  }
  put_cell(p.row, p.column, ' ', attribute_);
  ++cursor_changes_;
}

std::string ScreenBuffer::row_text(int row) const {
  std::string s(kColumns, ' ');
  for (int c = 1; c <= kColumns; ++c) s[c - 1] = static_cast<char>(cell(row, c).ch);
  return s;
}

}  // namespace profsnd
