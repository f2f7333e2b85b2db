#include "runtime/edit_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace profsnd {

namespace {

// Tabs and NUL characters count as blank columns too.
bool is_field_blank(char c) { return c == ' ' || c == '\t' || c == '\0'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of the decimal digits times ten to the power, correctly rounded,
// as strtod gives it.
double decimal_value(std::string_view text, long power) {
  // Only the digits are copied, because the caller has already put the decimal point into the
  // power: "1 2.5" with power -1 becomes "125e-1", which strtod rounds just once.
  std::string number;
  for (char c : text)
    if (is_digit(c)) number.push_back(c);
  number += "e" + std::to_string(power);
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace

// One pass gathers the digits and counts those after a point, and a single power of ten scales
// them at the end. A point in the field overrides decimals: "1234" with 2 decimals is 1234 / 100 =
// 12.34, and "12.34" gets the same power from its own two fraction digits.
std::optional<double> read_f_field(std::string_view text, int decimals) {
  // Blanks anywhere in the field are passed over.
  const char* p = text.data();
  const char* const end = p + text.size();
  auto skip_blanks = [&] {
    while (p != end && is_field_blank(*p)) ++p;
  };
  skip_blanks();
  // A blank field must return here, since the digit check below would refuse it.
  if (p == end) return 0.0;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p++ == '-';
    skip_blanks();
  }
  // The digits, with at most one decimal point among them, also gathered as
  // an integer: exact for up to 15 digits (a longer one is not used).
  const char* const digits_from = p;
  std::uint64_t mantissa = 0;
  int digit_count = 0, fraction_digits = 0;
  bool point = false;
  for (; p != end; ++p) {
    // A character below '0' wraps to a large unsigned number, so one comparison tests both ends of
    // the range.
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit < 10) {
      ++digit_count;
      // point adds 0 or 1, so only digits after the point are counted.
      fraction_digits += point;
      mantissa = mantissa * 10 + digit;
    } else if (*p == '.' && !point) {
      point = true;
    } else if (!is_field_blank(*p)) {
      // A second point, a letter or a sign ends the digits; the exponent part below accepts or
      // refuses it.
      break;
    }
  }
  // A lone sign or a lone point is not a number.
  if (digit_count == 0) return std::nullopt;
  const char* const digits_to = p;
  long exponent = 0;
  if (p != end) {
    const char e = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    // An exponent letter is consumed, but a bare sign is left for the sign step below, so "2.5-1"
    // reads as 2.5 times ten to the -1.
    if (e == 'E' || e == 'D' || e == 'Q') ++p;
    else if (e != '+' && e != '-') return std::nullopt;
    skip_blanks();
    bool eneg = false;
    if (p != end && (*p == '+' || *p == '-')) {
      eneg = *p++ == '-';
      skip_blanks();
    }
    if (p == end) return std::nullopt;
    for (; p != end; ++p) {
      if (is_field_blank(*p)) continue;
      if (!is_digit(*p)) return std::nullopt;
      // The exponent stops growing once it reaches 100000, so it stays at or below 999999 and a
      // long run of digits cannot overflow it.
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
    }
    if (eneg) exponent = -exponent;
  }
  // Implied decimals apply beside an exponent as well: "1e3" with 2 decimals has power 3 - 2 = 1
  // and reads as 10.
  const long power = exponent - (point ? fraction_digits : decimals);
  // Both the integer and the power of ten are exact doubles, so one
  // multiplication or division rounds correctly; anything longer takes the
  // general conversion.
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  double v;
  // Fifteen digits stay below 2^53, and 10^22 is the greatest power of ten that a double holds
  // exactly; widening either limit would cost the correct rounding.
  if (digit_count <= 15 && power >= -22 && power <= 22) {
    v = power < 0 ? static_cast<double>(mantissa) / kPowers[-power]
                  : static_cast<double>(mantissa) * kPowers[power];
  } else {
    v = decimal_value(std::string_view(digits_from, static_cast<std::size_t>(digits_to - digits_from)), power);
  }
  // The sign is applied last, so "-0" gives a negative zero.
  return negative ? -v : v;
}

std::optional<long> read_i_field(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\0') s.push_back(c);
  if (s.empty()) return 0L;
  std::size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  // A sign with no digits after it is refused.
  if (i >= s.size()) return std::nullopt;
  long v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    // Tested before the multiplication, so v can reach 1000000000009 at most and a longer field
    // gives nullopt instead of overflowing a 64-bit long.
    if (v > 100000000000L) return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return negative ? -v : v;
}

// Equals the number of values read_record produces, because skips yield none.
int EditLayout::field_count() const {
  int n = 0;
  for (const auto& it : items)
    if (it.kind != EditItem::skip) ++n;
  return n;
}

namespace {

// Recursive descent over s with i as the shared cursor; list and item call each other for nested
// groups. A false return means the whole layout is refused, so the cursor is not put back.
struct LayoutParser {
  std::string_view s;
  std::size_t i = 0;

  void blanks() {
    while (i < s.size() && s[i] == ' ') ++i;
  }
  // Without a digit at the cursor n keeps its value, which item uses for its default count of 1.
  bool number(int& n) {
    blanks();
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      n = n * 10 + (s[i++] - '0');
      // Checked after each digit, so n cannot overflow.
      if (n > 100000) return false;
    }
    return true;
  }
  // list := item {, item} ; reads up to and including the closing ')'.
  bool list(std::vector<EditItem>& out) {
    for (;;) {
      if (!item(out)) return false;
      blanks();
      if (i >= s.size()) return false;
      if (s[i] == ',') {
        ++i;
        continue;
      }
      if (s[i] == ')') {
        ++i;
        return true;
      }
      return false;
    }
  }
  bool item(std::vector<EditItem>& out) {
    int count = 1;
    bool has_count = number(count);
    blanks();
    if (i >= s.size()) return false;
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    if (c == 'x') {
      ++i;
      // Before x the number is a width, not a repeat: "3x" becomes one skip of three columns.
      out.push_back({EditItem::skip, has_count ? count : 1, 0});
      return true;
    }
    // A group or field is built once here and copied count times below, so "2(1x,f5.2)" becomes
    // skip, field, skip, field.
    std::vector<EditItem> body;
    if (c == '(') {
      ++i;
      if (!list(body)) return false;
    } else if (c == 'f' || c == 'e' || c == 'g' || c == 'd') {
      ++i;
      int w = 0, d = 0;
      if (!number(w) || w == 0) return false;
      blanks();
      if (i < s.size() && s[i] == '.') {
        ++i;
        if (!number(d)) return false;
      }
      body.push_back({EditItem::real, w, d});
    } else if (c == 'i') {
      ++i;
      int w = 0;
      if (!number(w) || w == 0) return false;
      body.push_back({EditItem::integer, w, 0});
    } else {
      return false;
    }
    if (count > 1000) return false;
    for (int k = 0; k < count; ++k) out.insert(out.end(), body.begin(), body.end());
    return true;
  }
};

}  // namespace

std::optional<EditLayout> parse_layout(std::string_view layout) {
  LayoutParser p{layout};
  p.blanks();
  if (p.i >= layout.size() || layout[p.i] != '(') return std::nullopt;
  // The opening parenthesis is consumed here because list starts behind it and reads up to its
  // match.
  ++p.i;
  EditLayout out;
  if (!p.list(out.items)) return std::nullopt;
  p.blanks();
  // Only blanks may follow the closing parenthesis.
  if (p.i != layout.size()) return std::nullopt;
  return out;
}

namespace {

// Calls field(value) for each field of the layout in order, until it
// answers false.
template <typename Field>
void for_each_field(std::string_view record, const EditLayout& layout, Field&& field) {
  std::size_t pos = 0;
  for (const auto& it : layout.items) {
    const auto width = static_cast<std::size_t>(it.width);
    // Columns past the end of the record are blanks, which a field ignores.
    std::string_view text = pos < record.size() ? record.substr(pos, width) : std::string_view();
    pos += width;
    if (it.kind == EditItem::real) {
      if (!field(read_f_field(text, it.decimals))) return;
    } else if (it.kind == EditItem::integer) {
      auto v = read_i_field(text);
      if (!field(v ? std::optional<double>(static_cast<double>(*v)) : std::nullopt)) return;
    }
  }
}

}  // namespace

std::vector<std::optional<double>> read_record(std::string_view record, const EditLayout& layout) {
  std::vector<std::optional<double>> values;
  for_each_field(record, layout, [&](std::optional<double> v) {
    values.push_back(v);
    return true;
  });
  return values;
}

unsigned read_record_fields(std::string_view record, const EditLayout& layout,
                            std::span<double> values) {
  unsigned converted = 0;
  std::size_t i = 0;
  for_each_field(record, layout, [&](std::optional<double> v) {
    if (i >= values.size()) return false;
    if (v) {
      values[i] = *v;
      converted |= 1u << i;
    }
    return ++i < values.size();
  });
  return converted;
}

std::string format_i(long value, int width, int min_digits) {
  // The magnitude as unsigned, so that the most negative long has one too.
  const unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                            : static_cast<unsigned long>(value);
  std::string digits = std::to_string(magnitude);
  // With min_digits 0 a zero has no digits and prints as an all-blank field.
  if (min_digits == 0 && value == 0) digits.clear();
  while (static_cast<int>(digits.size()) < min_digits) digits.insert(digits.begin(), '0');
  if (value < 0) digits.insert(digits.begin(), '-');
  if (static_cast<int>(digits.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

namespace {

// The value's exact decimal expansion rounded to the given decimals, halves
// away from zero (the rule of every rounding in the program), without sign.
// The double is m * 2^e exactly (m below 2^53); m * 10^decimals as a 128-bit
// integer shifted right by -e is the rounded value's digits, and the bits
// shifted out say whether the rest is half or more. Values too large for
// that, or decimals past 19, take the general way: their expansion printed
// 40 digits past the last kept.
std::string rounded_magnitude(double mag, int decimals) {
  int exponent = 0;
  const double fraction = std::frexp(mag, &exponent);
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - exponent;  // mag = m / 2^shift
  std::string digits;
  if (decimals >= 0 && decimals <= 19 && shift >= 0) {
    unsigned __int128 scaled = m;
    for (int d = 0; d < decimals; ++d) scaled *= 10;  // below 2^117
    unsigned __int128 whole = 0;
    if (shift == 0) {
      whole = scaled;
    } else if (shift < 128) {
      const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
      whole = (scaled >> shift) + ((scaled & (half + half - 1)) >= half);
    }  // else below half of the last digit: zero
    do {
      digits.push_back(static_cast<char>('0' + static_cast<int>(whole % 10)));
      whole /= 10;
    } while (whole != 0);
    if (digits.size() < static_cast<std::size_t>(decimals) + 1)
      digits.append(static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    std::reverse(digits.begin(), digits.end());
  } else {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals + 40, mag);
    const std::string s = buf;
    const std::size_t point = s.find('.');
    digits = s.substr(0, point) + s.substr(point + 1, static_cast<std::size_t>(decimals));
    if (s[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
      int i = static_cast<int>(digits.size()) - 1;
      for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) digits[static_cast<std::size_t>(i)] = '0';
      if (i < 0) digits.insert(digits.begin(), '1');
      else ++digits[static_cast<std::size_t>(i)];
    }
  }
  const std::size_t int_len = digits.size() - static_cast<std::size_t>(decimals);
  std::string out = digits.substr(0, int_len);
  if (out.empty()) out = "0";
  return out + "." + digits.substr(int_len);
}

}  // namespace

std::string format_f(double value, int width, int decimals) {
  if (!std::isfinite(value)) return std::string(static_cast<std::size_t>(width), '*');
  double mag = std::fabs(value);
  if (mag >= 1e300) return std::string(static_cast<std::size_t>(width), '*');
  std::string s = rounded_magnitude(mag, decimals);
  // The sign is decided after rounding, so a small negative value that rounds to zero prints
  // without a minus.
  bool zero = s.find_first_not_of("0.") == std::string::npos;
  bool negative = value < 0 && !zero;
  if (negative) s.insert(s.begin(), '-');
  if (static_cast<int>(s.size()) > width) {
    // The leading zero of a value below one is optional: drop it if needed.
    std::size_t z = negative ? 1 : 0;
    // z steps over the minus: -0.5 with 2 decimals in 4 columns becomes "-.50".
    if (s.size() > z + 1 && s[z] == '0' && s[z + 1] == '.') s.erase(z, 1);
  }
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

std::string format_count(long value, int width) {
  std::string digits = std::to_string(value);
  if (digits.size() < static_cast<std::size_t>(width))
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return digits;
}

std::string format_general(long value) { return std::to_string(value); }

std::string format_general(double value) {
  double mag = std::fabs(value);
  char buf[64];
  // Zero would otherwise fall below 0.001 and take the exponent form.
  if (value == 0.0) return "0.0";
  if (mag >= 0.001 && mag < 1e7) {
    std::snprintf(buf, sizeof buf, "%.6g", value);
    std::string s = buf;
    // A whole number gets ".0", so 110 prints as "110.0"; 1e6 comes out of %.6g as "1e+06" and is
    // left alone.
    if (s.find('.') == std::string::npos && s.find('e') == std::string::npos) s += ".0";
    return s;
  }
  std::snprintf(buf, sizeof buf, "%.6E", value);
  return buf;
}

}  // namespace profsnd
