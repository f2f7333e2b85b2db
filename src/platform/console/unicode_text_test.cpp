// Text between character sets: Windows-1252 file text to UTF-8, UTF-8 to the
// screen's code page 437, and the UTF-8 sequences the key map shares.
#include "platform/console/unicode_text.h"

#include <gtest/gtest.h>

#include "platform/console/screen_console.h"
#include "runtime/console_records.h"
#include "testkit/key_list_console.h"

namespace profsnd {
namespace {

TEST(FileText, Windows1252BecomesUtf8AndUtf8Stays) {
  const std::pair<std::string, std::string> cases[] = {
      {"Depth (m) - Temperature (\xB0" "C)", "Depth (m) - Temperature (\u00B0C)"},
      {"Density (kg/m\xB3)", "Density (kg/m\u00B3)"},
      {"\x80 \x96 \x81", "\u20AC \u2013 ?"},  // euro, en dash, a byte without a character
      {"already \u00B0C", "already \u00B0C"},
      {"plain", "plain"},
      // One stray byte makes the whole line Windows-1252.
      {"\u00B0 and \xB0", "\u00C2\u00B0 and \u00B0"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(file_text_to_utf8(in), out) << in;
}

TEST(ScreenText, Utf8BecomesCodePage437) {
  const std::pair<std::string, std::string> cases[] = {
      {"(\u00B0C)", "(\xF8" "C)"},
      {"\u00E9t\u00E9", "\x82t\x82"},
      {"\u20AC", "?"},          // no such character on the screen
      {"\xB0\xC9\xCD", "\xB0\xC9\xCD"},  // screen bytes already
      {"plain", "plain"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(utf8_to_cp437(in), out) << in;
}

TEST(ScreenText, AHeaderLineShowsItsDegreeSignOnTheScreen) {
  testing::KeyListConsole c;
  write_record(c, " " + file_text_to_utf8("Temperature (\xB0" "C)"));
  EXPECT_EQ(c.screen.row_text(1).substr(0, 16), "Temperature (\xF8" "C)");
}

TEST(Utf8Sequence, LengthsIncompleteAndBroken) {
  struct Case {
    std::string bytes;
    int result;
    char32_t ch;
  };
  const Case cases[] = {
      {"A", 1, U'A'},       {"\xC2\xB0", 2, 0xB0},   {"\xE2\x82\xAC", 3, 0x20AC},
      {"\xF0\x9F\x8C\x8A", 4, 0x1F30A}, {"\xE2\x82", 0, 0}, {"\xB0", -1, 0},
      {"\xC2" "A", -1, 0},  {"\xE2\x82" "A", -2, 0}, {"\xC1\x81", -2, 0},  // overlong 'A'
      {"\xED\xA0\x80", -3, 0},  // a surrogate
  };
  for (const auto& c : cases) {
    char32_t ch = 0;
    EXPECT_EQ(utf8_sequence(c.bytes, ch), c.result) << c.bytes;
    if (c.result > 0) {
      EXPECT_EQ(ch, c.ch);
    }
  }
}

}  // namespace
}  // namespace profsnd
