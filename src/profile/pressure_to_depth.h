#pragma once
#include "state/run.h"
namespace profsnd {
// Turns the pressures (decibars) of levels 1 to level_count into depths in
// metres with the UNESCO 1983 formula, at the header's latitude.
void pressure_to_depth(Run& run);
}  // namespace profsnd
