// Console operations on the screen model: lines read with echo, Backspace
// and Esc, records in the prompt form.
#include "platform/console/screen_console.h"

#include <gtest/gtest.h>

#include "runtime/console_records.h"
#include "testkit/key_list_console.h"

namespace profsnd {
namespace {

using testing::KeyListConsole;

std::string trimmed_row(const ScreenBuffer& s, int row) {
  std::string t = s.row_text(row);
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

TEST(ScreenConsoleTest, ALineIsEchoedAfterThePromptAndEditedWithBackspace) {
  KeyListConsole c;
  write_prompt(c, " Enter drop number ");
  c.type("12");
  c.keys.push_back(Key{keys::kBackspace, 0});
  c.keys.push_back(Key{keys::kLeft, keys::kExtended});  // no editing keys in a line
  c.type("7\n");
  auto line = c.read_line(80);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "17");
  EXPECT_EQ(trimmed_row(c.screen, 1), "Enter drop number 17");
  EXPECT_EQ(c.screen.cursor_row(), 2);
  EXPECT_EQ(c.screen.cursor_column(), 1);
  EXPECT_FALSE(c.line_open);
}

TEST(ScreenConsoleTest, EscTakesBackTheWholeLineAndALongLineIsCut) {
  KeyListConsole c;
  c.type("wrong");
  c.keys.push_back(Key{keys::kEsc, 0});
  c.type("abcdefghijklm\n");
  auto line = c.read_line(9);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "abcdefghi");
  // The operator sees everything typed.
  EXPECT_EQ(trimmed_row(c.screen, 1), "abcdefghijklm");
}

// A file name of 200 characters is typed whole on the full screen.
TEST(ScreenConsoleTest, ANameAnswerIsTypedAtItsFullLength) {
  KeyListConsole c;
  const std::string name = "cruise/" + std::string(189, 'x') + ".EDF";
  c.type(name + "   \n");
  EXPECT_EQ(read_name_answer(c), name);
}

TEST(ScreenConsoleTest, TheEndOfInputBeforeAnyKeyGivesNoLine) {
  KeyListConsole c;
  EXPECT_FALSE(c.read_line(10));
  c.type("partial");
  EXPECT_EQ(c.read_line(10), "partial");
}

TEST(ScreenConsoleTest, RecordsGoOnTheScreenWithTheirCarriageControl) {
  KeyListConsole c;
  write_record(c, " first");
  write_record(c, "0second");
  write_prompt(c, " Read 1234 depths.");
  write_record(c, "  Max=   1100.00");
  write_record(c, "+over");
  EXPECT_EQ(trimmed_row(c.screen, 1), "first");
  EXPECT_EQ(trimmed_row(c.screen, 2), "");
  EXPECT_EQ(trimmed_row(c.screen, 3), "second");
  EXPECT_EQ(trimmed_row(c.screen, 4), "Read 1234 depths. Max=   1100.00");
  EXPECT_EQ(trimmed_row(c.screen, 5), "over");
}

}  // namespace
}  // namespace profsnd
