// Start-up: everything before the first file is touched.
#pragma once

#include "state/run.h"

namespace profsnd {

// Break keys off, the configuration loaded, the graphics drivers, the
// console colours, device errors trapped, then the command line: the help
// text when there are no arguments, else argument A or the
// transmission-system word.
void start_up(Run& run);

}  // namespace profsnd
