// Start-up, the command line and the settings asked for at the console.
#pragma once

#include "profile/run.h"

namespace profsnd {

// The start-up steps up to the main sequence: break keys, configuration,
// graphics drivers, console colours, the command line (help text, argument A
// or the transmission-system word).
void start_up(Run& run);

// Depth units (B) and salinity accuracy (C), for fixed-column inputs only.
void complete_fixed_settings(Run& run);
// Call sign (D) unless it is the marker, output name (E) unless set.
void complete_call_sign_and_output(Run& run);

// The limits and tolerances dialog run before every pass.
void run_limits_dialog(Run& run);

}  // namespace profsnd
