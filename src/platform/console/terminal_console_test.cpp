// When the full screen fits a terminal; the rest is the tmux end-to-end test.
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

}  // namespace
}  // namespace profsnd
