// Significant levels of a cleaned profile: the corridor selection of at most
// max_points levels within the temperature and salinity tolerances, with the
// tolerance escalation and the rejection of a drop with too many spikes.
#pragma once

#include "state/run.h"

namespace profsnd {

// Point kinds: which variables ended the straight stretch that begins at a
// selected level.
constexpr int kTemperatureMark = 1;
constexpr int kSalinityMark = 2;

// Selects at most max_points significant levels of the profile within the
// header's tolerances into point_level, point_kind and point_count, raising
// both tolerances by 10% while the profile needs more levels; a tolerance
// past 4.0 rejects the drop with point_count 1 and notes the pass's refusal.
// Writes its messages to the console and ends with the pause step.
void select_inflection_points(Run& run, int max_points);

}  // namespace profsnd
