// The stream console's keys: the bytes of standard input as PC keys, and
// key_waiting on a pipe that is still open.
#include "platform/stream_console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/scripted_console.h"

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

TEST(StreamConsoleTest, KeysAlreadyReadFromAnOpenPipeAreWaiting) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  std::FILE* in = ::fdopen(p[0], "r");
  ASSERT_NE(in, nullptr);
  std::FILE* out = std::tmpfile();
  StreamConsole c(in, out);
  EXPECT_FALSE(c.key_waiting());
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
}

}  // namespace
}  // namespace profsnd
