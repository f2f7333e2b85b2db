// The key wait of the questions (declared with them in yes_no.h): the GMT
// clock in the top right corner while a key is awaited, and the screen saver
// after the configured idle time.
#pragma once

#include <string>

#include "state/run.h"

namespace profsnd {

// The 20-character clock text, for instance GMT96/07/22 13:31:48.
std::string clock_text(const DateTime& t);
// Draws the clock at row 1, column 61 in reverse colours when the second has
// changed since it last drew.
void show_clock(Run& run);

}  // namespace profsnd
