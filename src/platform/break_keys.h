// Process-wide settings made once at start-up: Ctrl-C and Ctrl-Break do
// nothing, and device errors surface as failed operations.
#pragma once

namespace profsnd {

void ignore_break();
void trap_critical_errors();

}  // namespace profsnd
