// The profile loader: the data lines of an instrument file into the profile,
// cleaned while they are read.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "state/run.h"

namespace profsnd {

// Which fields of a delimited data line hold depth, temperature and salinity
// (counted from 1). The documented layouts use 1, 2 and 4.
struct FieldColumns {
  int depth = 1;
  int temperature = 2;
  int salinity = 4;
};

// Reads the data lines of the open data file into the profile with the
// depth-order, limit and gradient cuts, records the extremes met in the
// actual values, closes the file and sets level_count and status. A read
// that keeps fewer than two levels notes the pass's refusal with what
// stopped it. metric false: the file's depths are feet and its temperatures
// degrees Fahrenheit, turned into metres and degrees Celsius before the
// limits are tested.
//
// field_separators is either a fixed-column layout in edit-descriptor form,
// beginning with "(", whose first three fields are depth, temperature and
// salinity, or the set of characters that separate the fields of a
// delimited line.
void load_profile_data(Run& run, bool temperature_only, std::string_view field_separators,
                       bool metric, const FieldColumns& columns = {});

// One level as read from a data line.
struct LevelValues {
  float depth = 0, temperature = 0, salinity = 0;
};

// Reads one whole data line into a level; nullopt passes the line over.
using LevelReader = std::function<std::optional<LevelValues>(std::string_view line)>;

// The same read, cuts and ending as load_profile_data, for files whose
// reader takes its data lines apart itself: each whole line, of any length,
// goes to read_level.
void load_profile_levels(Run& run, bool temperature_only, const LevelReader& read_level,
                         bool metric = true);

// The same cuts, limits and ending for levels made before the loader (the
// bins of a cast of raw scans), handed over shallowest first. The data file
// has been read already; it is closed as after any load.
void load_profile_bins(Run& run, bool temperature_only, const std::vector<LevelValues>& bins);

}  // namespace profsnd
