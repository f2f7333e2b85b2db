// Text between character sets: UTF-8 (what a pipe and today's terminals
// carry, and how the console's records hold text that is not plain ASCII),
// Windows-1252 (the instrument files of a Windows PC), and code page 437 (the
// bytes of the screen model, cp437.h).
#pragma once

#include <string>
#include <string_view>

namespace profsnd {

void append_utf8(std::string& out, char32_t ch);

// The UTF-8 sequence at the start of bytes: its length with the character
// in ch; 0 when bytes ends inside the sequence; -n when it is broken after
// n bytes (n >= 1).
int utf8_sequence(std::string_view bytes, char32_t& ch);

// Text read from an instrument file, as UTF-8: text that is valid UTF-8
// already (plain ASCII included) stays as it is, any other is read as
// Windows-1252 (the degree sign is byte 0xB0 there).
std::string file_text_to_utf8(std::string_view text);

// UTF-8 text as code page 437 bytes for the screen: a character the code
// page lacks becomes "?"; bytes that are no UTF-8 are taken as code page
// 437 bytes already, as the screen has always taken them.
std::string utf8_to_cp437(std::string_view text);

}  // namespace profsnd
