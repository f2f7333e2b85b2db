// The kit's 8 x 8 font: one glyph per printable ASCII character, row 0 at
// the top, the high bit of each row byte the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace profsnd {

using Glyph = std::array<std::uint8_t, 8>;

// The glyph of c; characters outside blank..tilde show as a blank cell.
const Glyph& kit_glyph(unsigned char c);

}  // namespace profsnd
