#pragma once
#include "state/run.h"
namespace profsnd {
// Turns the pressures (decibars) of levels 1 to level_count into depths in
// metres with the UNESCO 1983 formula, at the header's latitude; the levels
// below a cut too, keeping the cut's pressures in run.read_end.
void pressure_to_depth(Run& run);
// The depth in metres of a pressure in decibars at the header's latitude.
float depth_at_pressure(const StationHeader& h, float pressure);
}  // namespace profsnd
