// Terminal input bytes to PC keystrokes: the escape sequences that xterm,
// tmux/screen, rxvt and the Linux console send for the arrows, Home, End,
// Page Up/Down, Insert, Delete and F1-F10 become the PC scan code with the
// extended flag; Backspace and Delete-as-Backspace become 8, Return 13;
// UTF-8 characters become their code page 437 byte.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/console/console.h"

namespace profsnd {

enum class KeyScanResult {
  key,         // `key` was read from the first `length` bytes
  incomplete,  // the bytes so far may be the start of a longer sequence
  dropped,     // the first `length` bytes mean no PC key (Ctrl-C, unknown
               // sequences, characters the PC cannot show)
};

struct KeyScan {
  KeyScanResult result = KeyScanResult::dropped;
  Key key;
  std::size_t length = 0;
};

// Reads the first keystroke of a non-empty run of input bytes. When more
// bytes do not come soon after an incomplete result, a leading Esc byte is
// the Esc key: see scan_key_final.
KeyScan scan_key(std::string_view bytes);
// As scan_key, for bytes after which nothing more is coming.
KeyScan scan_key_final(std::string_view bytes);

}  // namespace profsnd
