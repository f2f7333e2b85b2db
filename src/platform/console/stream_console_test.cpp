// The stream console's keys: the bytes of standard input as PC keys, and
// key_waiting on pipes that are still open.
#include "platform/console/stream_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "testkit/scripted_console.h"

namespace profsnd {
namespace {

TEST(StreamConsoleTest, BytesBecomeKeys) {
  ScriptedConsole c(std::string("a\n\x1b", 3) + std::string("\0H", 2) + "\r\nb\r" +
                    std::string("\0", 1));
  EXPECT_EQ(c.read_key(), (Key{'a', 0}));
  EXPECT_EQ(c.read_key(), (Key{keys::kEnter, 0}));
  EXPECT_EQ(c.read_key(), (Key{keys::kEsc, 0}));
  EXPECT_EQ(c.read_key(), (Key{keys::kUp, keys::kExtended}));
  EXPECT_EQ(c.read_key(), (Key{keys::kEnter, 0}));  // CR LF is one Enter
  EXPECT_EQ(c.read_key(), (Key{'b', 0}));
  EXPECT_EQ(c.read_key(), (Key{keys::kEnter, 0}));
  // A NUL at the end of input has no key after it.
  EXPECT_FALSE(c.read_key());
  EXPECT_FALSE(c.key_waiting());
}

TEST(StreamConsoleTest, AnswerLinesHoldTextOnly) {
  ScriptedConsole c(std::string("AB\0P", 4) + "\x1b\tC\x7f\x01" "D\n" + std::string("\xe9" "X\0", 3));
  EXPECT_EQ(c.read_line(80), "ABCD");
  // Letters of the code page stay; a NUL at the end of input has no key.
  EXPECT_EQ(c.read_line(80), "\xe9" "X");
  EXPECT_FALSE(c.read_line(80));
}

TEST(StreamConsoleTest, KeysAlreadyReadFromAnOpenPipeAreWaiting) {
  int p[2], q[2];
  ASSERT_EQ(::pipe(p), 0);
  ASSERT_EQ(::pipe(q), 0);
  ::fcntl(q[0], F_SETFL, O_NONBLOCK);
  std::FILE* in = ::fdopen(p[0], "r");
  std::FILE* out = ::fdopen(q[1], "w");
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  StreamConsole c(in, out);
  // Looking for a key shows what was written so far.
  c.put_text("Hit ENTER");
  EXPECT_FALSE(c.key_waiting());
  char shown[16] = {};
  ASSERT_EQ(::read(q[0], shown, sizeof shown), 9);
  EXPECT_STREQ(shown, "Hit ENTER");
  ASSERT_EQ(::write(p[1], "zz\n", 3), 3);
  // The writer stays open: what the first read took into the stream's
  // buffer must still count as waiting.
  EXPECT_EQ(c.read_key(), (Key{'z', 0}));
  EXPECT_TRUE(c.key_waiting());
  EXPECT_EQ(c.read_key(), (Key{'z', 0}));
  EXPECT_TRUE(c.key_waiting());
  EXPECT_EQ(c.read_key(), (Key{keys::kEnter, 0}));
  EXPECT_FALSE(c.key_waiting());
  ::close(p[1]);
  std::fclose(in);
  std::fclose(out);
  ::close(q[0]);
}

}  // namespace
}  // namespace profsnd
