#include "platform/console/key_map.h"

#include "platform/console/cp437.h"
#include "platform/console/unicode_text.h"

namespace profsnd {

namespace {

constexpr int kInsert = 82, kDelete = 83;

KeyScan extended(int scan, std::size_t length) {
  return KeyScan{KeyScanResult::key, Key{scan, keys::kExtended}, length};
}
KeyScan plain(int code, std::size_t length) { return KeyScan{KeyScanResult::key, Key{code, 0}, length}; }
KeyScan dropped(std::size_t length) { return KeyScan{KeyScanResult::dropped, Key{}, length}; }
KeyScan incomplete() { return KeyScan{KeyScanResult::incomplete, Key{}, 0}; }

int letter_key(char final) {
  switch (final) {
    case 'A': return keys::kUp;
    case 'B': return keys::kDown;
    case 'C': return keys::kRight;
    case 'D': return keys::kLeft;
    case 'H': return keys::kHome;
    case 'F': return keys::kEnd;
    case 'P': return keys::kF1;
    case 'Q': return keys::kF1 + 1;
    case 'R': return keys::kF1 + 2;
    case 'S': return keys::kF1 + 3;
    default: return 0;
  }
}

// "CSI n ~" keys of the VT220 family.
int tilde_key(int n) {
  switch (n) {
    case 1: case 7: return keys::kHome;
    case 4: case 8: return keys::kEnd;
    case 2: return kInsert;
    case 3: return kDelete;
    case 5: return keys::kPageUp;
    case 6: return keys::kPageDown;
    case 11: case 12: case 13: case 14: case 15: return keys::kF1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return keys::kF1 + 5 + (n - 17);
    default: return 0;
  }
}

// ESC [ ...: parameters, then one final byte.
KeyScan scan_csi(std::string_view b) {
  // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
  if (b.size() >= 3 && b[2] == '[') {
    if (b.size() < 4) return incomplete();
    if (b[3] >= 'A' && b[3] <= 'E') return extended(keys::kF1 + (b[3] - 'A'), 4);
    return dropped(4);
  }
  int first = -1;
  // Private parameters and intermediate bytes ("?", "<", " "...) belong to
  // reports and mouse sequences, none of them a key: the whole sequence goes.
  bool foreign = false;
  std::size_t i = 2;
  for (; i < b.size(); ++i) {
    char c = b[i];
    if (c >= '0' && c <= '9') {
      if (first < 0) first = 0;
      if (first < 1000) first = first * 10 + (c - '0');
      continue;
    }
    if (c == ';') {
      // The modifier parameters (Shift, Ctrl, Alt) do not change the key.
      if (first < 0) first = 1;
      for (++i; i < b.size() && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';'); ++i) {
      }
      if (i == b.size()) break;
      c = b[i];
    }
    if (c >= 0x40 && c <= 0x7e) {
      std::size_t len = i + 1;
      int scan = foreign ? 0 : (c == '~') ? tilde_key(first) : letter_key(c);
      return scan ? extended(scan, len) : dropped(len);
    }
    if (c >= 0x20 && c <= 0x3f) {
      foreign = true;
      continue;
    }
    return dropped(i + 1);
  }
  // A sequence that never ends is thrown away rather than waited for.
  if (b.size() > 16) return dropped(b.size());
  return incomplete();
}

// ESC O x: the application-mode cursor keys, F1-F4 and the keypad.
KeyScan scan_ss3(std::string_view b) {
  if (b.size() < 3) return incomplete();
  char c = b[2];
  if (int scan = letter_key(c)) return extended(scan, 3);
  if (c == 'M') return plain(keys::kEnter, 3);
  if (c >= 'p' && c <= 'y') return plain('0' + (c - 'p'), 3);
  return dropped(3);
}

KeyScan scan_utf8(std::string_view b) {
  char32_t ch = 0;
  const int n = utf8_sequence(b, ch);
  if (n == 0) return incomplete();
  if (n < 0) return dropped(static_cast<std::size_t>(-n));
  int code = unicode_to_cp437(ch);
  return code < 0 ? dropped(static_cast<std::size_t>(n)) : plain(code, static_cast<std::size_t>(n));
}

}  // namespace

KeyScan scan_key(std::string_view b) {
  if (b.empty()) return incomplete();
  unsigned char c = static_cast<unsigned char>(b[0]);
  if (c == 0x1b) {
    if (b.size() == 1) return incomplete();
    if (b[1] == '[') return b.size() == 2 ? incomplete() : scan_csi(b);
    if (b[1] == 'O') return scan_ss3(b);
    // Esc followed by anything else: the Esc key, the rest on its own.
    return plain(keys::kEsc, 1);
  }
  if (c == 127 || c == 8) return plain(keys::kBackspace, 1);
  if (c == '\r' || c == '\n') return plain(keys::kEnter, 1);
  // Ctrl-C and Ctrl-Break do nothing.
  if (c == 3 || c == 0) return dropped(1);
  if (c >= 0x80) return scan_utf8(b);
  return plain(c, 1);
}

KeyScan scan_key_final(std::string_view b) {
  KeyScan s = scan_key(b);
  if (s.result != KeyScanResult::incomplete) return s;
  if (b[0] == 0x1b) return plain(keys::kEsc, 1);
  return dropped(b.size());
}

}  // namespace profsnd
