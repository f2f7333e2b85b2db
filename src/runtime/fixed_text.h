// Fixed-length texts padded with blanks: file names of 40 characters, the
// call sign of 9, the line buffer of 80. A longer value is cut; comparisons
// ignore trailing blanks.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace profsnd {

// Position of the last non-blank character (0 for an all-blank text).
inline std::size_t trimmed_length(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return n;
}

inline std::string_view trimmed(std::string_view s) { return s.substr(0, trimmed_length(s)); }

inline bool same_text(std::string_view a, std::string_view b) { return trimmed(a) == trimmed(b); }

// Letters a to z become A to Z; nothing else changes.
inline void upper_case(char* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
}
inline std::string upper_cased(std::string_view s) {
  std::string r(s);
  upper_case(r.data(), r.size());
  return r;
}

template <std::size_t N>
class FixedText {
 public:
  FixedText() { c_.fill(' '); }
  FixedText(std::string_view s) { assign(s); }  // NOLINT: texts convert freely
  FixedText& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  void assign(std::string_view s) {
    c_.fill(' ');
    std::copy_n(s.begin(), std::min(s.size(), N), c_.begin());
  }
  // Fills every position with zero bytes (a text that was never set).
  void zero() { c_.fill('\0'); }
  void blank() { c_.fill(' '); }

  static constexpr std::size_t size() { return N; }
  std::string_view view() const { return std::string_view(c_.data(), N); }
  std::string str() const { return std::string(view()); }
  std::size_t length() const { return trimmed_length(view()); }
  std::string_view trimmed() const { return view().substr(0, length()); }
  bool is_blank() const { return length() == 0; }
  // Column i counted from 1.
  char& at(std::size_t i) { return c_[i - 1]; }
  char at(std::size_t i) const { return c_[i - 1]; }
  char* data() { return c_.data(); }
  const char* data() const { return c_.data(); }
  bool operator==(std::string_view s) const { return same_text(view(), s); }

 private:
  std::array<char, N> c_;
};

}  // namespace profsnd
