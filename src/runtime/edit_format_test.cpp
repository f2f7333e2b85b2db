/*
 * Checks the reading and writing of fixed-column number fields against known results. Single
 * fields are read first, from hand-picked texts and from 400,000 generated ones compared bit for
 * bit with strtod. Layouts are then parsed and applied to whole records, and last come numbers
 * formatted back into a fixed width. The random tests use fixed seeds, so a failure comes back
 * with the same field on the next run.
 */
#include "runtime/edit_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace profsnd {
namespace {

struct FCase {
  const char* text;
  int decimals;
  double value;
};

TEST(ReadFField, ImpliedDecimalsBlanksAndExponents) {
  // With no point in the text the last decimals digits are the fraction: "1234" with 2 reads
  // 12.34, and "1e3" with 2 is 1000 / 100 = 10. A written point overrides decimals. Blanks between
  // digits drop out, and a bare sign can open the exponent, so "2.5-1" is 0.25.
  const FCase cases[] = {
      {"1234", 2, 12.34},   {"12.34", 2, 12.34}, {"    ", 2, 0.0},    {"1 5", 0, 15.0},
      {"1", 3, 0.001},      {".1", 3, 0.1},      {"0.012", 3, 0.012}, {"-1.5", 1, -1.5},
      {"1234", 1, 123.4},   {"12.5", 1, 12.5},   {"1.5E2", 0, 150.0}, {"15E-1", 0, 1.5},
      {"1.0D1", 0, 10.0},   {"2.5-1", 0, 0.25},  {"+7", 0, 7.0},      {"  -2.00", 2, -2.0},
      {"100", 0, 100.0},    {"1e3", 2, 10.0},
  };
  for (const auto& c : cases) {
    auto v = read_f_field(c.text, c.decimals);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_NEAR(*v, c.value, 1e-9) << c.text;
  }
}

TEST(ReadFField, RejectsWhatIsNotANumber) {
  // A sign, a point or an exponent letter without digits is refused, while the all-blank field of
  // the test above reads as 0.
  for (const char* bad : {"abc", "1.2.3", "12x", "-", "1E", "."}) {
    EXPECT_FALSE(read_f_field(bad, 0).has_value()) << bad;
  }
}

// Every value reads to the double nearest its decimal text, whichever way
// the conversion takes: the short fields of instrument files and the long or
// far-off ones alike.
TEST(ReadFField, ValuesAreTheNearestDouble) {
  // A xorshift generator: the state must not start at 0, or it would stay 0 for ever.
  std::uint64_t state = 88172645463325252u;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  char text[64];
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(next() % 19);
    std::uint64_t mantissa = next() % 10000000000000000000u;
    // Keeps the leading digits, so fields of 1 to 19 digits all occur; a mantissa shorter than
    // digits is taken whole.
    std::string m = std::to_string(mantissa).substr(0, static_cast<std::size_t>(digits));
    const int point = static_cast<int>(next() % (m.size() + 1));
    std::string field = m.substr(0, static_cast<std::size_t>(point)) + "." + m.substr(static_cast<std::size_t>(point));
    const int exponent = static_cast<int>(next() % 61) - 30;
    const bool with_exponent = next() % 3 == 0;
    std::snprintf(text, sizeof text, "%s%s", next() % 2 ? "-" : " ", field.c_str());
    std::string full = text;
    if (with_exponent) full += "e" + std::to_string(exponent);
    SCOPED_TRACE(full);
    // The text always holds a point, so the 0 decimals have no effect here.
    auto v = read_f_field(full, 0);
    ASSERT_TRUE(v);
    std::string plain = full;
    plain.erase(0, plain.find_first_not_of(' '));
    ASSERT_EQ(*v, std::strtod(plain.c_str(), nullptr));
  }
}

// Fields of random digits, points, signs, blanks and exponents read to the
// double nearest their decimal value, the same bits as a correctly rounding
// conversion of the plain decimal text gives.
TEST(ReadFField, EveryFieldIsTheNearestDouble) {
  std::mt19937 random(15);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int k = 0; k < 200000; ++k) {
    std::string digits;
    // Every tenth field may have up to 25 digits, more than a 64-bit integer holds.
    const int count = 1 + pick(k % 10 == 0 ? 25 : 9);
    for (int i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + pick(10)));
    // The range is -1 to count; count puts the point after the last digit, which the loop below
    // cannot do.
    const int point_at = pick(count + 2) - 1;  // -1: no point
    const int decimals = pick(4);
    const bool has_exponent = pick(5) == 0;
    const int exponent = has_exponent ? pick(61) - 30 : 0;
    const bool negative = pick(3) == 0;

    std::string field = negative ? "-" : (pick(4) == 0 ? "+" : "");
    for (int i = 0; i < count; ++i) {
      if (i == point_at) field.push_back('.');
      field.push_back(digits[static_cast<std::size_t>(i)]);
      if (pick(8) == 0) field.push_back(' ');
    }
    if (point_at == count) field.push_back('.');
    if (has_exponent) field += (pick(2) ? "E" : "D") + std::to_string(exponent);
    if (pick(3) == 0) field = "  " + field;

    // The digits after the point, or the implied decimals without one: 1234 with point_at 1 gives
    // 3, so the value is 1234e-3 = 1.234.
    const int scale = point_at < 0 ? decimals : count - std::min(point_at, count);
    // The digits stay a whole number and the scale goes into the exponent, so strtod rounds just
    // once.
    const double want = std::strtod((digits + "e" + std::to_string(exponent - scale)).c_str(), nullptr);
    auto got = read_f_field(field, decimals);
    ASSERT_TRUE(got.has_value()) << field;
    ASSERT_EQ(*got, negative ? -want : want) << field << " with " << decimals << " decimals";
    // -0.0 equals 0.0 in the comparison above, so a lost sign on a zero shows only here.
    ASSERT_EQ(std::signbit(*got), negative) << field;
  }
}

TEST(ReadIField, SignsBlanksAndLetters) {
  EXPECT_EQ(read_i_field(" 1 8"), 18);
  EXPECT_EQ(read_i_field("   "), 0);
  EXPECT_EQ(read_i_field("-5"), -5);
  EXPECT_FALSE(read_i_field("1a"));
  EXPECT_FALSE(read_i_field("1.5"));
}

TEST(EditLayout, GroupsRepeatsAndSkips) {
  auto layout = parse_layout("(1x,f6.0,2(1x,f5.2))");
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->field_count(), 3);
  // Columns 2-7 give 2.0, columns 9-13 hold " 2543" and read 25.43 by the implied decimals, and
  // columns 15-19 give 35.12. The skips yield no values.
  auto v = read_record("    2.0  2543 35.12", *layout);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_FLOAT_EQ(*v[0], 2.0);
  EXPECT_FLOAT_EQ(*v[1], 25.43);
  EXPECT_FLOAT_EQ(*v[2], 35.12);

  auto three = parse_layout("(3F11.0)");
  ASSERT_TRUE(three);
  auto w = read_record("      1.000     20.500    35.1234", *three);
  EXPECT_FLOAT_EQ(*w[0], 1.0);
  EXPECT_FLOAT_EQ(*w[1], 20.5);
  EXPECT_FLOAT_EQ(*w[2], 35.1234);
}

TEST(EditLayout, ShortRecordsReadBlanksAndBadFieldsAreMarked) {
  auto layout = parse_layout("(3f5.1)");
  // The second field is bad, yet the third is still read: one bad field does not end the record.
  auto v = read_record("  12.  ab", *layout);
  EXPECT_FLOAT_EQ(*v[0], 12.0);
  EXPECT_FALSE(v[1].has_value());
  EXPECT_FLOAT_EQ(*v[2], 0.0);  // past the end of the record: blanks
}

TEST(EditLayout, InvalidLayoutsAreRefused) {
  for (const char* bad : {"", "f5.1", "(f5.1", "(q3)", "(2(f5.1)", "(f0.1)", "(3f5.1))"}) {
    EXPECT_FALSE(parse_layout(bad).has_value()) << bad;
  }
}

TEST(FormatFields, IntegersWithMinimumDigitsAndAsterisks) {
  EXPECT_EQ(format_i(7, 3, 2), " 07");
  // The minimum counts digits without the sign.
  EXPECT_EQ(format_i(-5, 3, 2), "-05");
  EXPECT_EQ(format_i(1999, 4), "1999");
  EXPECT_EQ(format_i(12345, 4), "****");
  EXPECT_EQ(format_i(0, 3), "  0");
  EXPECT_EQ(format_i(18, 3), " 18");
  // The smallest long has no positive counterpart, so simply negating it would overflow.
  EXPECT_EQ(format_i(std::numeric_limits<long>::min(), 4), "****");
  EXPECT_EQ(format_i(std::numeric_limits<long>::min(), 20), "-9223372036854775808");
}

TEST(FormatFields, FixedPointRoundingAndOverflow) {
  EXPECT_EQ(format_f(0.01, 5, 3), "0.010");
  EXPECT_EQ(format_f(0.04, 5, 3), "0.040");
  EXPECT_EQ(format_f(99999.0, 9, 2), " 99999.00");
  EXPECT_EQ(format_f(-99999.0, 9, 2), "-99999.00");
  EXPECT_EQ(format_f(1100.0, 8, 2), " 1100.00");
  EXPECT_EQ(format_f(123456.0, 8, 2), "********");
  EXPECT_EQ(format_f(-2.0, 8, 2), "   -2.00");
  // "0.50" needs four columns, so the leading zero gives way before asterisks are used.
  EXPECT_EQ(format_f(0.5, 3, 2), ".50");
  EXPECT_EQ(format_f(49.33, 6, 2), " 49.33");
  // A value that rounds to zero loses its minus sign.
  EXPECT_EQ(format_f(-0.001, 5, 2), " 0.00");
  // Halves of the exact value round away from zero, as every rounding does.
  EXPECT_EQ(format_f(0.125, 5, 2), " 0.13");
  EXPECT_EQ(format_f(-0.125, 6, 2), " -0.13");
  EXPECT_EQ(format_f(2.5, 3, 0), " 3.");
  EXPECT_EQ(format_f(9.995, 6, 2), "  9.99");  // 9.9949999... as stored
  EXPECT_EQ(format_f(99.996, 6, 2), "100.00");
  // Just below and at a half far down the binary fraction (2^-30 steps).
  EXPECT_EQ(format_f(0.5 - 0x1p-30, 3, 0), " 0.");
  // 2^-30 is about 0.93 of the ninth decimal, so it rounds up to 1.
  EXPECT_EQ(format_f(1.0 + 0x1p-30, 12, 9), " 1.000000001");
  // The ends of the range: below the smallest digit, a whole number of 2^60,
  // more decimals than a 64-bit power of ten holds.
  EXPECT_EQ(format_f(1e-300, 6, 3), " 0.000");
  EXPECT_EQ(format_f(-5e-324, 6, 3), " 0.000");
  EXPECT_EQ(format_f(0x1p60, 22, 1), " 1152921504606846976.0");
  EXPECT_EQ(format_f(0.25, 24, 20), "  0.25000000000000000000");
}

}  // namespace
}  // namespace profsnd
