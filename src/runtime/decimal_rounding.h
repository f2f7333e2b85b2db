// Rounding a value as its file wrote it. A 32-bit value read from "16.275"
// is 16.2749996..., which rounds down to hundredths; the file meant 16.275,
// which rounds up. The report and the BUFR message both round through here,
// so a value they both carry is the same in both.
#pragma once

#include <optional>

namespace profsnd {

// The value in units of 10^-decimals (decimals 0 to 9), rounded to the
// nearest unit, halves away from zero, from the shortest decimal text that
// reads back as this 32-bit value (the text the file held, for any file
// that writes at most seven digits): 16.275 with 2 gives 1628, -1.005 gives
// -101. Nothing for a value that is not finite or whose units exceed 10^15.
std::optional<long long> rounded_as_written(float value, int decimals);

}  // namespace profsnd
