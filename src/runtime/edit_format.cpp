#include "runtime/edit_format.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace profsnd {

std::optional<double> read_f_field(std::string_view text, int decimals) {
  // The field's characters one by one, without the blanks, tabs and NULs
  // that it ignores wherever they stand; -1 after the last.
  std::size_t at = 0;
  auto next = [&]() -> int {
    while (at < text.size()) {
      const char c = text[at++];
      if (c != ' ' && c != '\t' && c != '\0') return static_cast<unsigned char>(c);
    }
    return -1;
  };
  auto is_digit = [](int c) { return c >= '0' && c <= '9'; };
  int c = next();
  if (c < 0) return 0.0;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = next();
  }
  std::string digits;
  std::uint64_t mantissa = 0;  // of the first 15 digits, for the usual field
  int fraction_digits = 0;
  bool point = false;
  for (; c >= 0; c = next()) {
    if (is_digit(c)) {
      if (digits.size() < 15) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      digits.push_back(static_cast<char>(c));
      if (point) ++fraction_digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return std::nullopt;
  long exponent = 0;
  if (c >= 0) {
    const int letter = std::toupper(c);
    if (letter == 'E' || letter == 'D' || letter == 'Q') c = next();
    else if (c != '+' && c != '-') return std::nullopt;
    bool eneg = false;
    if (c == '+' || c == '-') {
      eneg = c == '-';
      c = next();
    }
    if (c < 0) return std::nullopt;
    for (; c >= 0; c = next()) {
      if (!is_digit(c)) return std::nullopt;
      if (exponent < 100000) exponent = exponent * 10 + (c - '0');
    }
    if (eneg) exponent = -exponent;
  }
  long scale = point ? fraction_digits : decimals;
  const long power = exponent - scale;
  // The usual field (up to 15 digits, a power of ten up to 22) in one
  // operation on two exact doubles, which rounds as the full conversion
  // does; a raw cast has millions of fields.
  if (digits.size() <= 15 && power >= -22 && power <= 22) {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double m = static_cast<double>(mantissa);  // exact: below 2^53
    const double v = power < 0 ? m / kPowersOfTen[-power] : m * kPowersOfTen[power];
    return negative ? -v : v;
  }
  std::string number = digits + "e" + std::to_string(power);
  double v = std::strtod(number.c_str(), nullptr);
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
  if (i >= s.size()) return std::nullopt;
  long v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    if (v > 100000000000L) return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return negative ? -v : v;
}

int EditLayout::field_count() const {
  int n = 0;
  for (const auto& it : items)
    if (it.kind != EditItem::skip) ++n;
  return n;
}

namespace {

struct LayoutParser {
  std::string_view s;
  std::size_t i = 0;

  void blanks() {
    while (i < s.size() && s[i] == ' ') ++i;
  }
  bool number(int& n) {
    blanks();
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      n = n * 10 + (s[i++] - '0');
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
      out.push_back({EditItem::skip, has_count ? count : 1, 0});
      return true;
    }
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
  ++p.i;
  EditLayout out;
  if (!p.list(out.items)) return std::nullopt;
  p.blanks();
  if (p.i != layout.size()) return std::nullopt;
  return out;
}

std::vector<std::optional<double>> read_record(std::string_view record, const EditLayout& layout) {
  std::vector<std::optional<double>> values;
  std::size_t pos = 0;
  for (const auto& it : layout.items) {
    if (it.kind == EditItem::skip) {
      pos += static_cast<std::size_t>(it.width);
      continue;
    }
    std::string field(static_cast<std::size_t>(it.width), ' ');
    for (std::size_t k = 0; k < field.size() && pos + k < record.size(); ++k) field[k] = record[pos + k];
    pos += static_cast<std::size_t>(it.width);
    if (it.kind == EditItem::real) {
      values.push_back(read_f_field(field, it.decimals));
    } else {
      auto v = read_i_field(field);
      values.push_back(v ? std::optional<double>(static_cast<double>(*v)) : std::nullopt);
    }
  }
  return values;
}

std::string format_i(long value, int width, int min_digits) {
  // The magnitude as unsigned, so that the most negative long has one too.
  const unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                            : static_cast<unsigned long>(value);
  std::string digits = std::to_string(magnitude);
  if (min_digits == 0 && value == 0) digits.clear();
  while (static_cast<int>(digits.size()) < min_digits) digits.insert(digits.begin(), '0');
  if (value < 0) digits.insert(digits.begin(), '-');
  if (static_cast<int>(digits.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

namespace {

// The value's exact decimal expansion rounded to the given decimals, halves
// away from zero (the rule of every rounding in the program), without sign.
std::string rounded_magnitude(double mag, int decimals) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals + 40, mag);  // exact for these values
  std::string s = buf;
  std::size_t point = s.find('.');
  std::string digits = s.substr(0, point) + s.substr(point + 1, static_cast<std::size_t>(decimals));
  bool round_up = s[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
  if (round_up) {
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) digits[static_cast<std::size_t>(i)] = '0';
    if (i < 0) digits.insert(digits.begin(), '1');
    else ++digits[static_cast<std::size_t>(i)];
  }
  std::size_t int_len = digits.size() - static_cast<std::size_t>(decimals);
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
  bool zero = s.find_first_not_of("0.") == std::string::npos;
  bool negative = value < 0 && !zero;
  if (negative) s.insert(s.begin(), '-');
  if (static_cast<int>(s.size()) > width) {
    // The leading zero of a value below one is optional: drop it if needed.
    std::size_t z = negative ? 1 : 0;
    if (s.size() > z + 1 && s[z] == '0' && s[z + 1] == '.') s.erase(z, 1);
  }
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

std::string format_general(long value) { return std::to_string(value); }

std::string format_general(double value) {
  double mag = std::fabs(value);
  char buf[64];
  if (value == 0.0) return "0.0";
  if (mag >= 0.001 && mag < 1e7) {
    std::snprintf(buf, sizeof buf, "%.6g", value);
    std::string s = buf;
    if (s.find('.') == std::string::npos && s.find('e') == std::string::npos) s += ".0";
    return s;
  }
  std::snprintf(buf, sizeof buf, "%.6E", value);
  return buf;
}

}  // namespace profsnd
