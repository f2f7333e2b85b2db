// Ctrl-C and a closed pipe no longer end the program once start-up has set
// them off.
#include "platform/os/break_keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace profsnd {
namespace {

TEST(BreakKeysTest, BreakAndBrokenPipesBecomeHarmless) {
  ignore_break();
  trap_critical_errors();
  EXPECT_EQ(std::raise(SIGINT), 0);
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ::close(p[0]);
  char c = 'x';
  EXPECT_EQ(::write(p[1], &c, 1), -1);
  EXPECT_EQ(errno, EPIPE);
  ::close(p[1]);
}

}  // namespace
}  // namespace profsnd
