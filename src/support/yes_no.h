// The console questions: the yes/no question, the key wait with the clock and
// the screen saver, dropping keys typed ahead, and the warning beep.
#pragma once

#include <string_view>

#include "state/run.h"

namespace profsnd {

bool ask_yes_no(Run& run, std::string_view question);
Key wait_key(Run& run);
void flush_keys(Run& run);
void beep(Run& run);

}  // namespace profsnd
