/*
 * Runs start_up in a fresh temporary directory and checks the run state and screen it leaves. Each
 * case first puts a configuration file there, or none, then enters the directory and sets the
 * arguments, since start_up reads both. The colour tests look at the run's fields, the last one at
 * the screen's cells.
 */
#include "control/startup.h"

#include <gtest/gtest.h>

#include "testkit/key_list_console.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::ChangeDir;
using testing::TempDir;
using testing::TestRun;

// A configuration whose display code and colour flag are set, the rest 0.
std::string config_with(int display_code, int colour_flag) {
  std::string b(72, '\0');
  // Codes and flags are stored as raw byte values, not as digit characters.
  b[48] = static_cast<char>(display_code);
  b[70] = static_cast<char>(colour_flag);
  return b;
}

TEST(StartUp, ZeroConfigurationGivesThePlainConsole) {
  TempDir dir;
  ChangeDir in(dir.path());
  TestRun t;
  t.run.arguments = {"profsnd", "SHIP1"};
  start_up(t.run);
  EXPECT_EQ(t.run.colours.foreground, 7);
  EXPECT_EQ(t.run.colours.normal_background, 0);
  EXPECT_EQ(t.run.colours.prompt_background, 0);
  EXPECT_EQ(t.run.header.input_name, "SHIP1");
  EXPECT_EQ(t.transcript(), "");
}

TEST(StartUp, ColoursOnlyWithAColourDisplay) {
  struct Case {
    int display_code, colour_flag;
    std::int16_t normal, prompt;
  };
  // Code 3 counts as no colour just as 0 does, and a zero flag keeps even display 4 plain.
  const Case cases[] = {{4, 1, 1, 4}, {2, 1, 1, 4}, {3, 1, 0, 0}, {0, 1, 0, 0}, {4, 0, 0, 0}};
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("CFSYS.CFG", config_with(c.display_code, c.colour_flag));
    ChangeDir in(dir.path());
    TestRun t;
    t.run.arguments = {"profsnd"};
    start_up(t.run);
    EXPECT_EQ(t.run.config.display_code(), c.display_code);
    EXPECT_EQ(t.run.colours.foreground, 7);
    EXPECT_EQ(t.run.colours.normal_background, c.normal) << c.display_code << " " << c.colour_flag;
    EXPECT_EQ(t.run.colours.prompt_background, c.prompt) << c.display_code << " " << c.colour_flag;
    EXPECT_EQ(t.run.argument_count, 1);
  }
}

TEST(StartUp, ClearsTheScreenAndTheSaversBlankPage) {
  for (int display_code : {1, 2, 4}) {
    TempDir dir;
    dir.write("CFSYS.CFG", config_with(display_code, 1));
    ChangeDir in(dir.path());
    testing::KeyListConsole screen;
    // The graphics pointer is left out and so null, which makes start_up skip the driver
    // selection.
    Platform platform{&screen, nullptr, nullptr, nullptr, nullptr};
    profsnd::Run run(platform);
    run.arguments = {"profsnd", "SHIP1"};
    for (int page : {0, 1}) {
      screen.screen.set_page(page);
      screen.screen.write_at(3, 1, "left over", 7, 0);
    }
    // The loop ends on page 1, and with display code 1 the colour set-up never selects a page
    // itself.
    screen.screen.set_page(0);
    start_up(run);
    EXPECT_EQ(screen.screen.page(), 0);
    EXPECT_EQ(screen.screen.row_text(3), std::string(80, ' '));
    // Page 1, row 3, column 1 held the 'l' of "left over"; code 1 must leave it there.
    const bool page_one_cleared = screen.screen.cell(1, 3, 1).ch == ' ';
    EXPECT_EQ(page_one_cleared, display_code > 1) << display_code;
    EXPECT_EQ(screen.screen.cursor_row(), 1);
    EXPECT_EQ(screen.screen.cursor_column(), 1);
  }
}

}  // namespace
}  // namespace profsnd
