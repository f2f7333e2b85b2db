#include "runtime/decimal_rounding.h"

#include <charconv>
#include <cmath>

namespace profsnd {

namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// The shortest decimal text of the value, its digits shifted by decimals and
// rounded in decimal: exact, where the binary value could fall either side
// of the half.
long long rounded_from_text(float value, int decimals) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
  // d.ddddde±x: the digits, then the exponent.
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  long long digits = 0;
  int count = 0;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') {
      digits = digits * 10 + (*p - '0');
      ++count;
    }
  int exponent = 0;
  const char* sign = p + 1;
  if (sign < end && *sign == '+') ++sign;  // from_chars takes a minus alone
  std::from_chars(sign, end, exponent);
  // value = digits * 10^(exponent - count + 1); in units: shift by decimals.
  int shift = exponent - count + 1 + decimals;
  long long units = digits;
  for (; shift > 0; --shift) units *= 10;
  if (shift < 0) {
    long long divisor = 1;
    for (; shift < 0 && divisor <= digits; ++shift) divisor *= 10;
    if (shift < 0) units = 0;  // far below half a unit
    else units = digits / divisor + ((digits % divisor) * 2 >= divisor ? 1 : 0);
  }
  return negative ? -units : units;
}

}  // namespace

std::optional<long long> rounded_as_written(float value, int decimals) {
  if (!std::isfinite(value) || decimals < 0 || decimals > 9) return std::nullopt;
  // Exact: a 24-bit significand times a power of ten up to 10^9 (30 bits).
  const double units = static_cast<double>(value) * kPowersOfTen[decimals];
  const double size = std::fabs(units);
  if (size > 1e15) return std::nullopt;
  // The shortest text lies within half a step of the 32-bit value (a step
  // is at most 2^-23 of it); only where that much can cross a half is the
  // text itself needed.
  const double step = size * 0x1p-23;
  const double whole = std::floor(size);
  const double fraction = size - whole;
  if (std::fabs(fraction - 0.5) > step) {
    const auto n = static_cast<long long>(whole) + (fraction > 0.5 ? 1 : 0);
    return units < 0 ? -n : n;
  }
  return rounded_from_text(value, decimals);
}

}  // namespace profsnd
