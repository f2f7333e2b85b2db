#pragma once
#include "profile/run.h"
namespace profsnd {
// Selects at most max_points significant levels of the profile within the
// header's tolerances into point_level, point_kind and point_count.
void select_inflection_points(Run& run, int max_points);
}  // namespace profsnd
