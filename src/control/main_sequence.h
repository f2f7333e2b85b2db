#pragma once
#include "state/run.h"
namespace profsnd {
// One run over one input file, pass after pass, until the operator declines
// to change the limits; returns the exit code (0 when the last pass gave a
// usable profile and a report).
int run_main_sequence(Run& run);
}  // namespace profsnd
