// CFSYS.CFG: the 72-byte image of the system configuration.
#pragma once

#include "profile/run.h"

namespace profsnd {

// Loads CFSYS.CFG from the current folder; 0 on success, 1 when there is no
// such file, else the read's error code.
int load_config(Run& run);
// Writes CFSYS.CFG; 0 on success, else the error code.
int save_config(Run& run);

}  // namespace profsnd
