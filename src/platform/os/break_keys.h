// Process-wide settings made once at start-up: Ctrl-C and Ctrl-Break do
// nothing at the console, end a batch run at once, and device errors surface
// as failed operations.
#pragma once

namespace profsnd {

// At the console: Ctrl-C and Ctrl-\ neither stop the program nor echo.
void ignore_break();
// In a batch run: SIGINT, SIGQUIT, SIGTERM and SIGHUP end the program at
// once, killed by the signal, so that the shell sees 128 + its number and a
// loop over casts stops at the first Ctrl-C. SIGQUIT leaves no core file in
// the data folder. A replacing write holds them off until its set of files
// is in place or taken back.
void end_on_termination_signals();
void trap_critical_errors();

}  // namespace profsnd
