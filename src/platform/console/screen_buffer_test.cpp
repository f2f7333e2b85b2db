// The screen model: the wrap and scroll rules of the direct writes, the
// teletype output, clearing with its attribute, pages and cursors.
#include "platform/console/screen_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace profsnd {
namespace {

// On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is
// erased and the row compares equal to "". Blanks written at the end of a text are cut too, so
// tests that care about them look at cells instead.
std::string trimmed_row(const ScreenBuffer& s, int row) {
  std::string t = s.row_text(row);
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// Each character tells its position modulo 10, so a lost or doubled character at a wrap shows up
// in the comparison.
std::string digits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + i % 10));
  return s;
}

TEST(ScreenBufferTest, EightyFiveCharactersFromTheTopWrapToTheSecondRow) {
  ScreenBuffer s;
  s.write_at(1, 1, digits(85), 7, 0);
  EXPECT_EQ(trimmed_row(s, 1), digits(80));
  // Index 80 is the first to wrap, and 80 % 10 is 0, so the five left over read 01234 and the
  // cursor stands after them in column 6.
  EXPECT_EQ(trimmed_row(s, 2), "01234");
  EXPECT_EQ(s.cursor_row(), 2);
  EXPECT_EQ(s.cursor_column(), 6);
}

TEST(ScreenBufferTest, EightyCharactersOnTheLastRowDoNotScroll) {
  ScreenBuffer s;
  s.write_at(24, 1, "row 24", 7, 0);
  s.write_at(25, 1, std::string(80, 'x'), 7, 0);
  EXPECT_EQ(trimmed_row(s, 24), "row 24");
  EXPECT_EQ(trimmed_row(s, 25), std::string(80, 'x'));
  EXPECT_EQ(s.cursor_row(), 25);
  // The cursor rests on column 80 and the wrap waits for another character; wrapping at once would
  // have scrolled "row 24" up to row 23.
  EXPECT_EQ(s.cursor_column(), 80);
}

TEST(ScreenBufferTest, EightyOneCharactersOnTheLastRowScrollBeforeTheLastOne) {
  ScreenBuffer s;
  s.write_at(24, 1, "row 24", 7, 0);
  s.write_at(25, 1, std::string(80, 'x') + "y", 14, 1);
  // The 81st character causes exactly one scroll: row 24 goes to 23, the x's from 25 to 24, and y
  // lands in the emptied row.
  EXPECT_EQ(trimmed_row(s, 23), "row 24");
  EXPECT_EQ(trimmed_row(s, 24), std::string(80, 'x'));
  EXPECT_EQ(trimmed_row(s, 25), "y");
  EXPECT_EQ(s.cursor_row(), 25);
  EXPECT_EQ(s.cursor_column(), 2);
  // The new bottom line is blank in the attribute of the write.
  EXPECT_EQ(s.cell(25, 1).attribute, 1 * 16 + 14);
  EXPECT_EQ(s.cell(25, 80), (Cell{' ', 1 * 16 + 14}));
}

TEST(ScreenBufferTest, TextEndingInTheLastColumnLeavesTheCursorOnIt) {
  ScreenBuffer s;
  // Six characters from column 75 fill columns 75 to 80, with f in the last one.
  s.write_at(3, 75, "abcdef", 7, 0);
  EXPECT_EQ(s.cursor_row(), 3);
  EXPECT_EQ(s.cursor_column(), 80);
  // So the next write starts on that last character.
  s.write_plain("Z");
  EXPECT_EQ(trimmed_row(s, 3).substr(74), "abcdeZ");
  EXPECT_EQ(trimmed_row(s, 4), "");
}

TEST(ScreenBufferTest, EmptyTextOnlyPlacesTheCursor) {
  ScreenBuffer s;
  s.write_at(10, 20, "", 4, 2);
  EXPECT_EQ(s.cursor_row(), 10);
  EXPECT_EQ(s.cursor_column(), 20);
  // No cell is written, so colours 4 and 2 leave no trace and the cell keeps its default attribute
  // 7.
  EXPECT_EQ(s.cell(10, 20), (Cell{' ', 7}));
}

TEST(ScreenBufferTest, ClearTakesColoursModuloSixteen) {
  ScreenBuffer s;
  s.write_at(5, 5, "text", 7, 0);
  // 23 & 15 is 7 and 17 & 15 is 1, which gives attribute 1 * 16 + 7 = 23.
  s.clear(23, 17);
  EXPECT_EQ(s.attribute(), 1 * 16 + 7);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(s.cell(r, c), (Cell{' ', 23}));
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_column(), 1);
  // Plain writes and clear_again use that attribute.
  s.write_plain("a");
  EXPECT_EQ(s.cell(1, 1), (Cell{'a', 23}));
  s.clear_again();
  EXPECT_EQ(s.cell(1, 1), (Cell{' ', 23}));
}

TEST(ScreenBufferTest, NewLineScrollsAtTheBottomWithTheCurrentAttribute) {
  ScreenBuffer s;
  s.clear(2, 3);
  s.write_at(1, 1, "top", 7, 0);
  s.write_at(25, 10, "bottom", 7, 0);
  s.new_line();
  EXPECT_EQ(trimmed_row(s, 1), "");
  EXPECT_EQ(trimmed_row(s, 24), "         bottom");
  EXPECT_EQ(s.cursor_row(), 25);
  EXPECT_EQ(s.cursor_column(), 1);
  // The two writes in 7 on 0 did not replace the attribute set by clear, so the scrolled-in row is
  // 3 * 16 + 2 = 50.
  EXPECT_EQ(s.cell(25, 1), (Cell{' ', 3 * 16 + 2}));
}

TEST(ScreenBufferTest, PagesKeepTheirCellsAndCursors) {
  ScreenBuffer s;
  s.write_at(2, 3, "page zero", 7, 0);
  s.set_page(1);
  EXPECT_EQ(trimmed_row(s, 2), "");
  EXPECT_EQ(s.cursor_row(), 1);
  s.write_at(20, 1, "page one", 7, 0);
  s.set_page(0);
  EXPECT_EQ(trimmed_row(s, 2), "  page zero");
  EXPECT_EQ(trimmed_row(s, 20), "");
  EXPECT_EQ(s.cursor_row(), 2);
  // Nine characters from column 3 end in column 11, and the cursor comes back to 12 after the
  // visit to page 1.
  EXPECT_EQ(s.cursor_column(), 12);
  // The overload that takes a page first reads page 1 while page 0 is shown.
  EXPECT_EQ(s.cell(1, 20, 1).ch, 'p');
}

TEST(ScreenBufferTest, TeletypeOutputWrapsAfterTheLastColumn) {
  ScreenBuffer s;
  // A record of exactly 80 characters and its line end take one row.
  s.put_text(std::string(80, 'a'));
  // The wrap is still pending here, so end_line moves down one row, not two, and "next" lands in
  // row 2.
  EXPECT_EQ(s.cursor_column(), 80);
  s.end_line();
  s.put_text("next");
  EXPECT_EQ(trimmed_row(s, 1), std::string(80, 'a'));
  EXPECT_EQ(trimmed_row(s, 2), "next");
  // An 81st character goes to the following row.
  s.set_cursor(5, 1);
  s.put_text(std::string(80, 'b') + "c");
  EXPECT_EQ(trimmed_row(s, 6), "c");
  EXPECT_EQ(s.cursor_row(), 6);
  EXPECT_EQ(s.cursor_column(), 2);
  s.return_to_line_start();
  s.put_text("d");
  // The line start is that of row 6, where the wrapped c stands, so d replaces it.
  EXPECT_EQ(trimmed_row(s, 6), "d");
}

TEST(ScreenBufferTest, TeletypeOutputScrollsAtTheBottom) {
  ScreenBuffer s;
  s.write_at(1, 1, "first", 7, 0);
  s.set_cursor(25, 1);
  s.put_text("last");
  s.end_line();
  s.put_text("after");
  EXPECT_EQ(trimmed_row(s, 24), "last");
  EXPECT_EQ(trimmed_row(s, 25), "after");
  // The single scroll from end_line pushed "first" off the top.
  EXPECT_EQ(trimmed_row(s, 1), "");
}

TEST(ScreenBufferTest, EraseBackTakesBackEchoedCharacters) {
  ScreenBuffer s;
  s.set_cursor(3, 79);
  // x and y take columns 79 and 80 of row 3, and z wraps to row 4, so the second erase has to
  // cross back over the row boundary.
  s.put_text("xyz");
  EXPECT_EQ(s.cursor_row(), 4);
  s.erase_back();  // z
  s.erase_back();  // y, the last column of row 3
  EXPECT_EQ(s.cursor_row(), 3);
  EXPECT_EQ(s.cursor_column(), 80);
  EXPECT_EQ(trimmed_row(s, 3).substr(78), "x");
  EXPECT_EQ(trimmed_row(s, 4), "");
  s.set_cursor(1, 1);
  s.erase_back();  // nothing before the top left corner
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_column(), 1);
}

TEST(ScreenBufferTest, ChangedRowsAreReportedUntilDrawn) {
  ScreenBuffer s;
  // Starts from no changed rows, whatever a new buffer reports.
  s.mark_drawn();
  s.write_at(7, 1, "x", 7, 0);
  EXPECT_TRUE(s.row_changed(7));
  EXPECT_FALSE(s.row_changed(6));
  s.mark_drawn();
  s.write_at(7, 1, "x", 7, 0);  // the same cell again
  // A row counts as changed when a cell's content differs, not whenever it is written.
  EXPECT_FALSE(s.row_changed(7));
  s.set_page(1);
  // Row 1 is blank on both pages, yet switching reports it, because the shown page is another one.
  EXPECT_TRUE(s.row_changed(1));
}

}  // namespace
}  // namespace profsnd
