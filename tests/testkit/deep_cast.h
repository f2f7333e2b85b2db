// A cast to 1000 m for the benchmarks: smooth temperature and salinity with
// small waves, kMaxPoints selected levels spread evenly over it.
#pragma once

#include <cmath>

#include "state/run.h"

namespace profsnd::testing {

inline void fill_deep_cast(Run& run, int levels = kMaxLevels) {
  run.header.level_count = static_cast<std::int16_t>(levels);
  for (int i = 1; i <= levels; ++i) {
    const float d = 1000.0f * static_cast<float>(i) / static_cast<float>(levels);
    run.profile.depth(i) = d;
    run.profile.temperature(i) = 2.0f + 26.0f * std::exp(-d / 600.0f) + 0.3f * std::sin(d / 7.0f);
    run.profile.salinity(i) = 34.6f + 0.5f * std::exp(-d / 300.0f) + 0.05f * std::cos(d / 11.0f);
  }
  run.header.point_count = kMaxPoints;
  for (int k = 1; k <= kMaxPoints; ++k)
    run.header.point_level[static_cast<std::size_t>(k)] =
        static_cast<std::int16_t>(1 + (k - 1) * (levels - 1) / (kMaxPoints - 1));
}

}  // namespace profsnd::testing
