// The limits and tolerances dialog run before every pass over the input
// file: the two tolerances of the point selection and the ten limits of the
// quality cuts, each row showing the last profile's value and the default.
#pragma once

#include <optional>
#include <string_view>

#include "state/run.h"

namespace profsnd {

// The dialog's header line.
inline constexpr std::string_view kLimitsHeader =
    " Limit                  Actual     Default (Enter value or ENTER for Default)";

// One row: the label right-aligned in 20 columns, the actual value (F9.2)
// and the default (F8.2), then up to 8 characters read. value comes in
// holding the default and goes out holding the operator's entry; ENTER
// keeps the default, and an entry that is not a number writes the row again.
void ask_limit(Run& run, std::string_view label, float actual, float& value);

// An entry as a row reads it: a number in a field of 8 characters, no
// implied decimals, blanks and tabs ignored (all blank reads as 0); nothing
// when it is not a number or beyond the range of a real.
std::optional<float> read_limit_entry(std::string_view text);

// A tolerance that the point selection can work with: more than 0 and at
// most 4.0.
bool usable_tolerance(float tolerance);

// The tolerance rows (or arguments F and G on the first pass), "Show entire
// trace", and the ten limit rows. Every pass starts again from the defaults:
// the run's settings (the settings file and --limit) where they give one,
// else the built-in ones. A batch run whose argument F or G is not a usable
// tolerance stops with exit code 2.
void run_limits_dialog(Run& run);

}  // namespace profsnd
