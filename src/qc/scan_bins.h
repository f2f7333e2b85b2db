// The raw-scan stage: the scans of a cast as the deck unit recorded them (a
// surface soak, loops from the ship's roll, the upcast, scans in the air and
// flagged scans) made into the levels of one downcast, as the maker's own
// processing does before a report is made. It sits between the reader of
// such a file and the loader, which gets the bins like the levels of any
// file.
#pragma once

#include <optional>
#include <vector>

#include "qc/profile_loader.h"

namespace profsnd {

// One scan as its reader took it apart: the pressure (or depth in metres),
// temperature and salinity, nullopt when a value the profile uses was
// missing, held the file's bad-value flag or did not convert; flagged when
// the scan's flag column marks it bad.
struct RawScan {
  std::optional<LevelValues> values;
  bool flagged = false;
};

// The levels of the downcast and what was done to get them.
struct ScanBins {
  std::vector<LevelValues> levels;  // one per bin that holds scans, shallowest first
  int scans_read = 0;
  int scans_used = 0;      // the scans of the downcast that went into the bins
  float greatest = 0.0f;   // the greatest pressure (or depth) of the kept scans
  // Scans left out before the downcast was found, each under its first fault.
  int flagged = 0;
  int bad_values = 0;
  int above_water = 0;
  int impossible_temperature = 0;
  int impossible_salinity = 0;
};

// Physically possible values; a scan outside them is a sensor fault (a
// broken conductivity cell, a first scan of 99.0 in every sensor).
inline constexpr float kLowestTemperature = -2.5f, kHighestTemperature = 40.0f;
inline constexpr float kLowestSalinity = 0.0f, kHighestSalinity = 42.0f;

// Leaves out the flagged and bad scans, those above the water (pressure or
// depth below 0) and those of impossible temperature or salinity (salinity
// is not looked at for a probe without it); keeps the scans up to the first
// one of the greatest pressure; and averages them in bins of one unit
// centred on the whole numbers: a scan at p goes to the bin floor(p + 0.5),
// whose level is that whole number with the mean temperature and salinity
// of its scans.
ScanBins bin_raw_scans(const std::vector<RawScan>& scans, bool temperature_only);

}  // namespace profsnd
