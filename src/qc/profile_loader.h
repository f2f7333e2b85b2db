// The profile loader: the data lines of an instrument file into the profile,
// cleaned while they are read.
#pragma once

#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "qc/profile_cuts.h"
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

// Reads one whole data line into a level; nullopt passes the line over. A
// reference to the reader's own function, called for every line: nothing is
// copied or allocated.
class LevelReader {
 public:
  template <typename F>
    requires(!std::is_same_v<F, LevelReader>)
  LevelReader(const F& read)  // made from the reader's lambda in the call
      : object_(&read), call_([](const void* f, std::string_view line) {
          return (*static_cast<const F*>(f))(line);
        }) {}
  std::optional<LevelValues> operator()(std::string_view line) const { return call_(object_, line); }

 private:
  const void* object_;
  std::optional<LevelValues> (*call_)(const void*, std::string_view);
};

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
