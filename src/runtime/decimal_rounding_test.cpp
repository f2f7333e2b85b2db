// Rounding as the file wrote the value: the shortest decimal text of the
// 32-bit value, halves away from zero.
#include "runtime/decimal_rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace profsnd {
namespace {

TEST(DecimalRounding, TheValueAsWrittenHalvesAwayFromZero) {
  struct Case {
    float value;
    int decimals;
    long long units;
  };
  const Case cases[] = {
      {16.275f, 2, 1628},     // 16.2749996... as a 32-bit value
      {-1.005f, 2, -101},     {0.125f, 2, 13},        {34.2845f, 3, 34285},
      {2.5f, 0, 3},           {-2.5f, 0, -3},         {2.4999f, 0, 2},
      {0.0049f, 2, 0},        {-0.015f, 2, -2},       {1.0e-30f, 2, 0},
      {16.27f, 2, 1627},      {1234.5f, 1, 12345},    {3.0f, 4, 30000},
      {123456.75f, 1, 1234568}, {1.0e9f, 0, 1000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.decimals));
    auto units = rounded_as_written(c.value, c.decimals);
    ASSERT_TRUE(units);
    EXPECT_EQ(*units, c.units);
  }
  EXPECT_FALSE(rounded_as_written(std::numeric_limits<float>::quiet_NaN(), 2));
  EXPECT_FALSE(rounded_as_written(std::numeric_limits<float>::infinity(), 0));
  EXPECT_FALSE(rounded_as_written(1.0e20f, 0));
  EXPECT_FALSE(rounded_as_written(1.0f, 10));
}

}  // namespace
}  // namespace profsnd
