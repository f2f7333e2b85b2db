/*
 * Converts text between UTF-8, Windows-1252 and code page 437, on top of one UTF-8 encoder and one
 * decoder. The validity check and the screen conversion both walk the text with the decoder and
 * advance by the length it returns. Both conversions hand plain ASCII back unchanged, and no state
 * is kept between calls.
 */
#include "platform/console/unicode_text.h"

#include "platform/console/cp437.h"

namespace profsnd {

namespace {

// Windows-1252 bytes 128 to 159; 0 where the code page has no character.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool plain_ascii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t ch = 0;
    int n = utf8_sequence(text.substr(i), ch);
    // Zero fails too: text cut off inside a sequence is not valid as a whole.
    if (n <= 0) return false;
    i += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// ch is not checked, so callers pass a real character. U+20AC takes the three-byte branch and
// gives E2 82 AC.
void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

int utf8_sequence(std::string_view b, char32_t& ch) {
  if (b.empty()) return 0;
  const unsigned char lead = static_cast<unsigned char>(b[0]);
  if (lead < 0x80) {
    ch = lead;
    return 1;
  }
  // For lead byte 0xE2, n is 3, and the mask 0x7F >> 3 = 0x0F leaves the payload bits, 2.
  const int n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (n == 1 || lead >= 0xF8) return -1;
  char32_t value = lead & (0x7F >> n);
  for (int i = 1; i < n; ++i) {
    if (static_cast<std::size_t>(i) >= b.size()) return 0;
    const unsigned char c = static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
    // The offending byte is not counted, since it may start the next character: E2 82 41 gives -2
    // and leaves the 41.
    if ((c & 0xC0) != 0x80) return -i;
    value = (value << 6) | (c & 0x3F);
  }
  // Overlong forms and surrogates are no characters.
  static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[n] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return -n;
  ch = value;
  return n;
}

std::string file_text_to_utf8(std::string_view text) {
  if (plain_ascii(text) || valid_utf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    char32_t ch = b;
    // Outside 0x80 to 0x9F a Windows-1252 byte equals its code point, so 0xB0 needs no table and
    // becomes C2 B0.
    if (b >= 0x80 && b < 0xA0) ch = kWindows1252High[b - 0x80];
    append_utf8(out, ch == 0 ? U'?' : ch);
  }
  return out;
}

std::string utf8_to_cp437(std::string_view text) {
  if (plain_ascii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t ch = 0;
    const int n = utf8_sequence(text.substr(i), ch);
    if (n <= 0) {
      // Only one byte is passed through, then decoding is tried again at the next, so the loop
      // always moves on.
      out.push_back(text[i++]);
      continue;
    }
    const int byte = unicode_to_cp437(ch);
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    i += static_cast<std::size_t>(n);
  }
  return out;
}

}  // namespace profsnd
