// Terminal input bytes to PC keys, as xterm, tmux/screen, rxvt and the Linux
// console send them.
#include "platform/console/key_map.h"

#include <gtest/gtest.h>

#include <string>

namespace profsnd {
namespace {

// The bytes are a C string, so a zero byte cannot be a case here; it is tested with the dropped
// bytes below.
struct SequenceCase {
  const char* bytes;
  int code;
  int extended;
};

class KeySequenceTest : public ::testing::TestWithParam<SequenceCase> {};

// The length must cover the whole sequence, since bytes left over would be read as further keys.
// Failure messages leave out the first byte, so that an Esc does not reach the terminal showing
// them.
TEST_P(KeySequenceTest, GivesThePcKey) {
  const SequenceCase& c = GetParam();
  std::string bytes = c.bytes;
  KeyScan s = scan_key(bytes);
  ASSERT_EQ(s.result, KeyScanResult::key) << bytes.substr(1);
  EXPECT_EQ(s.key, (Key{c.code, c.extended})) << bytes.substr(1);
  EXPECT_EQ(s.length, bytes.size());
}

// The numbers of the "~" keys skip 16: 15 gives 59 + (15 - 11) = 63 and 17 gives 59 + 5 + (17 -
// 17) = 64. On the keypad, q gives '0' + ('q' - 'p') = '1'.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeySequenceTest,
    ::testing::Values(
        SequenceCase{"\x1b[A", 72, 255}, SequenceCase{"\x1b[B", 80, 255},
        SequenceCase{"\x1b[C", 77, 255}, SequenceCase{"\x1b[D", 75, 255},
        SequenceCase{"\x1bOA", 72, 255}, SequenceCase{"\x1bOC", 77, 255},
        SequenceCase{"\x1b[1;5C", 77, 255},  // Ctrl-Right is still Right
        SequenceCase{"\x1b[H", 71, 255}, SequenceCase{"\x1b[F", 79, 255},
        SequenceCase{"\x1bOH", 71, 255}, SequenceCase{"\x1bOF", 79, 255},
        SequenceCase{"\x1b[1~", 71, 255}, SequenceCase{"\x1b[7~", 71, 255},
        SequenceCase{"\x1b[4~", 79, 255}, SequenceCase{"\x1b[8~", 79, 255},
        SequenceCase{"\x1b[5~", 73, 255}, SequenceCase{"\x1b[6~", 81, 255},
        SequenceCase{"\x1b[2~", 82, 255}, SequenceCase{"\x1b[3~", 83, 255},
        SequenceCase{"\x1bOP", 59, 255}, SequenceCase{"\x1bOS", 62, 255},
        SequenceCase{"\x1b[11~", 59, 255}, SequenceCase{"\x1b[15~", 63, 255},
        SequenceCase{"\x1b[17~", 64, 255}, SequenceCase{"\x1b[21~", 68, 255},
        SequenceCase{"\x1b[[A", 59, 255}, SequenceCase{"\x1b[[E", 63, 255},
        SequenceCase{"\x1bOM", 13, 0}, SequenceCase{"\x1bOq", '1', 0},
        SequenceCase{"\r", 13, 0}, SequenceCase{"\n", 13, 0},
        SequenceCase{"\x7f", 8, 0}, SequenceCase{"\b", 8, 0},
        SequenceCase{"\t", 9, 0}, SequenceCase{"y", 'y', 0},
        SequenceCase{"\xc3\xa9", 0x82, 0},      // é
        SequenceCase{"\xe2\x94\x82", 0xB3, 0}  // the box-drawing bar
        ));

// Each prefix stops at a different point of the scan: "\x1b[1;5" runs out inside the modifier
// parameters, and "\xe2\x94" is two bytes of a three-byte character.
TEST(KeyMapTest, PrefixesOfSequencesWaitForMore) {
  for (std::string bytes : {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;5", "\x1bO", "\x1b[[", "\xe2\x94"}) {
    EXPECT_EQ(scan_key(bytes).result, KeyScanResult::incomplete) << bytes.substr(1);
  }
}

// The same single byte is incomplete for scan_key; only scan_key_final, told that nothing follows,
// may settle it as a key.
TEST(KeyMapTest, ALoneEscapeWithNothingAfterItIsTheEscKey) {
  KeyScan s = scan_key_final("\x1b");
  ASSERT_EQ(s.result, KeyScanResult::key);
  EXPECT_EQ(s.key, (Key{27, 0}));
  // Esc followed by an ordinary key is Esc, then that key.
  s = scan_key("\x1bx");
  EXPECT_EQ(s.key, (Key{27, 0}));
  // Only the Esc is consumed, so the x is still there for the next scan.
  EXPECT_EQ(s.length, 1u);
}

TEST(KeyMapTest, BreakKeysUnknownSequencesAndForeignCharactersAreDropped) {
  struct Case {
    std::string bytes;
    std::size_t length;
  };
  // The zero byte is built by count because the literal "\0" would convert to an empty string. The
  // lengths show where reading resumes: after "\x1b[200~" the pasted text remains as ordinary
  // keys, and after a broken lead byte the y survives.
  for (const Case& c : {Case{"\x03", 1}, Case{std::string(1, '\0'), 1}, Case{"\x1b[24~", 5},
                        Case{"\x1b[200~paste", 6}, Case{"\x1bOz", 3}, Case{"\xe2\x82\xac", 3},
                        Case{"\x80", 1}, Case{"\xc3y", 1},
                        // A terminal's report and a mouse click go whole.
                        Case{"\x1b[?1;2c", 7}, Case{"\x1b[<0;10;5M", 10}}) {
    KeyScan s = scan_key(c.bytes);
    EXPECT_EQ(s.result, KeyScanResult::dropped) << c.bytes.substr(1);
    EXPECT_EQ(s.length, c.length) << c.bytes.substr(1);
  }
}

TEST(KeyMapTest, TheFirstKeyOfSeveralIsReadAlone) {
  KeyScan s = scan_key("\x1b[Ay");
  EXPECT_EQ(s.key, (Key{72, 255}));
  // The y stays in the input; a caller must remove exactly this length before scanning again.
  EXPECT_EQ(s.length, 3u);
}

}  // namespace
}  // namespace profsnd
