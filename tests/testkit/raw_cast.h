// tests/fixtures/raw/RAWCAST.CNV, a cast of raw scans made for the tests: a
// soak at the surface with scans in the air, a loop of the ship's roll
// between 4 and 5 dbar, a flagged scan at 250 dbar, a scan with the file's
// bad-value flag, a temperature spike of 45 degrees and a salinity of 48, no
// scan between 8.5 and 9.5 dbar, the bottom at 12.3 dbar reached twice, and
// the upcast. Its bins are worked out here from the scans that fall into
// them, by hand, so the tests compare the program with this arithmetic.
#pragma once

#include <string>
#include <vector>

namespace profsnd::testing {

inline const std::string kRawCastFixture = "tests/fixtures/raw/RAWCAST.CNV";

struct RawCastBin {
  float pressure;  // the bin's whole number of decibars
  double temperature;
  double salinity;
};

// Every bin of the downcast, the two shallower than the loader's minimum
// depth of 2 first. (T, S) of the scans in each bin are spelt out.
inline std::vector<RawCastBin> raw_cast_bins() {
  return {
      {0, 21.00, 35.00},
      {1, (21.02 + 21.04 + 21.06 + 21.00) / 4, (35.01 + 35.02 + 35.03 + 35.04) / 4},
      {2, (20.90 + 20.80) / 2, (35.05 + 35.07) / 2},
      {3, (20.70 + 20.60) / 2, (35.07 + 35.09) / 2},
      // 3.6 and 4.2 on the way down, 4.3 and 3.9 in the loop.
      {4, (20.50 + 20.40 + 20.36 + 20.38) / 4, (35.09 + 35.10 + 35.12 + 35.13) / 4},
      {5, (20.30 + 20.33 + 20.21) / 3, (35.11 + 35.14 + 35.17) / 3},
      {6, 20.10, 35.17},  // the bad-value scan at 6.1 and the spike at 6.8 left out
      {7, 19.90, 35.19},  // the salinity of 48 at 7.2 left out
      {8, 19.80, 35.20},
      {10, (19.60 + 19.40) / 2, (35.21 + 35.23) / 2},
      {11, 19.20, 35.23},
      {12, 19.00, 35.24},
  };
}

// 35 scans: 3 in the air, 1 flagged, 1 with a bad value, 1 too warm, 1 too
// salty, 23 on the way down to the first scan at 12.3 dbar, 5 after it.
inline constexpr int kRawCastScans = 35, kRawCastUsed = 23;

}  // namespace profsnd::testing
