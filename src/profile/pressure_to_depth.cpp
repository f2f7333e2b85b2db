/*
 * Overwrites each level's pressure with its depth, so a second call would treat depths as
 * pressures.
 */
#include "profile/pressure_to_depth.h"

#include <cmath>

namespace profsnd {

void pressure_to_depth(Run& run) {
  const StationHeader& h = run.header;
  float phi = static_cast<float>(h.lat_degrees) + static_cast<float>(h.lat_minutes) / 60.0f;
  float s = std::sin(phi / 57.29578f);
  // Squaring the sine makes north and south alike, so the hemisphere letter is not needed.
  float x = s * s;
  float g0 = 9.780318f * (1.0f + (0.0052788f + 0.0000236f * x) * x);
  auto depth_of = [g0](float p) {
    float g = g0 + 0.000001092f * p;
    return ((((-1.82e-15f * p + 2.279e-10f) * p - 2.2512e-5f) * p + 9.72659f) * p) / g;
  };
  for (int i = 1; i <= h.level_count; ++i) run.profile.depth(i) = depth_of(run.profile.depth(i));
  // The end of a cut read is also a pressure until here.
  if (run.read_end.cut) {
    run.read_end.depth = depth_of(run.read_end.depth);
    run.read_end.file_end = depth_of(run.read_end.file_end);
  }
}

}  // namespace profsnd
