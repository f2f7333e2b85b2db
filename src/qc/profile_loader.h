#pragma once
#include <string_view>
#include "profile/run.h"
namespace profsnd {
// Reads the data lines of the open data file into the profile with the
// depth-order, limit and gradient cuts; see profile_loader.cpp.
void load_profile_data(Run& run, bool temperature_only, std::string_view field_separators,
                       bool metric);
}  // namespace profsnd
