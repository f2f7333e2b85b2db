// The PC character set: the screen model holds code page 437 bytes, a
// terminal shows and types Unicode.
#pragma once

namespace profsnd {

// The Unicode character of a code page 437 byte; 0 for the control bytes
// below 32 and 127, which have no printable form here.
char32_t cp437_to_unicode(unsigned char byte);
// The code page 437 byte of a Unicode character, or -1 when it has none.
int unicode_to_cp437(char32_t ch);

}  // namespace profsnd
