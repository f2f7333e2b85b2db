/*
 * Checks padding, cutting and blank-insensitive comparison of fixed texts, and the limits of
 * upper-casing.
 */
#include "runtime/fixed_text.h"

#include <gtest/gtest.h>

namespace profsnd {
namespace {

TEST(FixedText, PaddedCutAndComparedWithoutTrailingBlanks) {
  FixedText<9> call("abc");
  EXPECT_EQ(call.view(), "abc      ");
  EXPECT_EQ(call.length(), 3u);
  EXPECT_TRUE(call == "abc");
  EXPECT_TRUE(call == "abc   ");
  FixedText<4> cut("ABCDEFG");
  EXPECT_EQ(cut.view(), "ABCD");
  FixedText<4> empty;
  EXPECT_TRUE(empty.is_blank());
}

TEST(FixedText, UpperCaseChangesOnlyTheLettersAToZ) {
  // Byte E9 lies outside a to z, so it must stay unchanged.
  EXPECT_EQ(upper_cased("ship1.edf 9_x\xe9"), "SHIP1.EDF 9_X\xe9");
}

}  // namespace
}  // namespace profsnd
