// When the full screen fits a terminal, and why it does not start without
// ncurses; the rest is the tmux end-to-end test.
#include "platform/console/terminal_console.h"

#include <gtest/gtest.h>

namespace profsnd {
namespace {

TEST(TerminalSize, ATerminalSmallerThanTheScreenGetsPlainLinesAndIsToldWhy) {
  struct {
    int rows, columns;
    bool fits;
  } cases[] = {{25, 80, true}, {50, 132, true}, {24, 80, false}, {25, 79, false}, {20, 60, false}};
  for (const auto& c : cases)
    EXPECT_EQ(too_small_for_the_screen(c.rows, c.columns).empty(), c.fits) << c.rows << " x " << c.columns;
  EXPECT_EQ(too_small_for_the_screen(24, 80),
            "profsnd: the terminal is 80 x 24, the full screen needs 80 x 25: plain lines.");
}

// A machine without the library: the console does not take the terminal and
// gives the line that says why, so the run goes on in plain lines.
TEST(TerminalConsole, WithoutTheNcursesLibraryItDoesNotStartAndSaysWhy) {
  TerminalConsole console([](std::string& why) -> const CursesApi* {
    why = "libncursesw.so.6: cannot open shared object file: No such file or directory";
    return nullptr;
  });
  std::string why;
  EXPECT_FALSE(console.start(why));
  EXPECT_EQ(why,
            "profsnd: the full screen needs the ncurses library (Debian package libncursesw6), which does not "
            "load (libncursesw.so.6: cannot open shared object file: No such file or directory): plain lines.");
  console.shutdown();
}

}  // namespace
}  // namespace profsnd
