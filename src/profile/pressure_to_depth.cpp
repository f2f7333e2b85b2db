/*
 * Replaces the pressures in the depth column with depths in place, copying them to run.pressures
 * first, so a second call on the same run would take depths for pressures.
 */
#include "profile/pressure_to_depth.h"

#include <algorithm>
#include <cmath>

namespace profsnd {

float depth_at_pressure(const StationHeader& h, float pressure) {
  // Degrees and minutes as one angle, 47 49 giving 47.82; the hemisphere is left out because only
  // the squared sine is used.
  float phi = static_cast<float>(h.lat_degrees) + static_cast<float>(h.lat_minutes) / 60.0f;
  float s = std::sin(phi / 57.29578f);
  float x = s * s;
  float g0 = 9.780318f * (1.0f + (0.0052788f + 0.0000236f * x) * x);
  const float p = pressure;
  float g = g0 + 0.000001092f * p;
  return ((((-1.82e-15f * p + 2.279e-10f) * p - 2.2512e-5f) * p + 9.72659f) * p) / g;
}

void pressure_to_depth(Run& run) {
  const StationHeader& h = run.header;
  auto depth_of = [&h](float p) { return depth_at_pressure(h, p); };
  // A negative level_count copies nothing, just as the loop below then converts nothing.
  run.pressures.assign(run.profile.depth_column.begin(),
                       run.profile.depth_column.begin() + std::max(0, static_cast<int>(h.level_count)));
  for (int i = 1; i <= h.level_count; ++i) run.profile.depth(i) = depth_of(run.profile.depth(i));
  if (run.read_end.cut) {
    ReadEnd& end = run.read_end;
    // Both pressures are kept before the lines below overwrite them.
    end.depth_pressure = end.depth;
    end.deepest_pressure = end.deepest;
    end.depth = depth_of(end.depth);
    end.file_end = depth_of(end.file_end);
    end.deepest = depth_of(end.deepest);
    for (float& d : end.rest_depth) d = depth_of(d);
  }
}

}  // namespace profsnd
