#pragma once
#include "profile/run.h"
namespace profsnd {
// The interactive profile view: plot, cross-hair, zoom and print. Returns
// when the operator leaves it.
void run_profile_view(Run& run);
}  // namespace profsnd
