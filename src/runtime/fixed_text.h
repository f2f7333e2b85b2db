// Fixed-length texts padded with blanks: the call sign of 9, the line buffer
// of 80. A longer value is cut; comparisons ignore trailing blanks. File
// names are not among them: they keep their length, and only what a screen
// field shows of them is shortened (shown_name).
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
// Without the blanks at either end.
inline std::string_view stripped_text(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : trimmed(s.substr(first));
}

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

// A name in a field of width characters: whole when it fits, else "..."
// and as much of its end as fits, so that a long path visibly loses its
// start and never the file's own name. A UTF-8 character is never split.
inline std::string shown_name(std::string_view name, std::size_t width) {
  if (name.size() <= width) return std::string(name);
  if (width <= 3) return std::string(width, '.');
  std::size_t from = name.size() - (width - 3);
  while (from < name.size() && (static_cast<unsigned char>(name[from]) & 0xC0) == 0x80) ++from;
  return "..." + std::string(name.substr(from));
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
