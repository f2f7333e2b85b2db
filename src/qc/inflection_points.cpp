// The corridor selection of significant levels. From a base level, every
// deeper level narrows a corridor of slopes that keeps the straight line from
// the base within the tolerance of each level passed; the first level whose
// slope leaves the corridor ends the stretch at the level that last narrowed
// the broken bound, and the selection starts again from there. All
// arithmetic is in 32-bit floats so that a cast always gives the same levels.
#include "qc/inflection_points.h"

#include <algorithm>

#include "runtime/console_records.h"
#include "runtime/edit_format.h"

namespace profsnd {

namespace {

constexpr float kToleranceStep = 1.1f;
constexpr float kMaxTolerance = 4.0f;

// Temperature is variable 0, salinity variable 1.
struct Corridor {
  float base = 0;       // value at the base level
  float hi = 0, lo = 0;  // slope bounds
  int ihi = 0, ilo = 0;  // levels that last set them
};

float value_of(const Profile& p, int variable, int level) {
  return variable == 0 ? p.temperature(level) : p.salinity(level);
}

// One pass over the profile at the current tolerances. False when the pass
// needed another base level beyond the capacity; the point table then holds
// nothing of use.
bool selection_pass(Run& run, int max_points, int variables) {
  const Profile& p = run.profile;
  StationHeader& h = run.header;
  const int n = h.level_count;
  const float tol[2] = {h.temp_tolerance, h.salt_tolerance};
  const int mark[2] = {kTemperatureMark, kSalinityMark};

  int b = 1;
  int k = 0;
  for (;;) {
    ++k;
    if (k >= max_points) return false;
    h.point_level[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(b);

    // Opening of the stretch at the first level deeper than the base.
    int a = b + 1;
    while (a <= n && p.depth(a) == p.depth(b)) ++a;
    if (a > n) break;
    Corridor c[2];
    float dz = p.depth(a) - p.depth(b);
    for (int v = 0; v < variables; ++v) {
      c[v].base = value_of(p, v, b);
      float d = value_of(p, v, a) - c[v].base;
      c[v].hi = (d + tol[v]) / dz;
      c[v].lo = c[v].hi - (tol[v] + tol[v]) / dz;
      c[v].ihi = c[v].ilo = a;
    }

    int next = b;
    for (int i = a + 1; i <= n; ++i) {
      dz = p.depth(i) - p.depth(b);
      float d[2], s[2];
      for (int v = 0; v < variables; ++v) {
        d[v] = value_of(p, v, i) - c[v].base;
        s[v] = d[v] / dz;
      }
      std::int16_t& kind = h.point_kind[static_cast<std::size_t>(k)];
      for (int v = 0; v < variables; ++v) {
        if (s[v] > c[v].hi) {
          next = std::max(next, c[v].ihi);
          kind = static_cast<std::int16_t>(kind | mark[v]);
        } else if (s[v] < c[v].lo) {
          next = std::max(next, c[v].ilo);
          kind = static_cast<std::int16_t>(kind | mark[v]);
        }
      }
      if (next > b) break;
      for (int v = 0; v < variables; ++v) {
        float u = (d[v] + tol[v]) / dz;
        if (u < c[v].hi) {
          c[v].hi = u;
          c[v].ihi = i;
        }
        float l = (d[v] - tol[v]) / dz;
        if (l > c[v].lo) {
          c[v].lo = l;
          c[v].ilo = i;
        }
      }
    }
    if (next == b) break;  // the stretch reached the last level
    b = next;
  }
  ++k;
  h.point_level[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(n);
  h.point_count = static_cast<std::int16_t>(k);
  return true;
}

void clear_marks(StationHeader& h, int max_points) {
  std::fill(h.point_kind.begin() + 1, h.point_kind.begin() + 1 + max_points, std::int16_t{0});
}

}  // namespace

void select_inflection_points(Run& run, int max_points) {
  StationHeader& h = run.header;
  Console& console = run.console();
  max_points = std::clamp(max_points, 2, kPointSlots);
  // A probe without a salinity sensor leaves nothing measured in the
  // salinity column, so it must not end stretches or mark levels.
  const int variables = run.temperature_only ? 1 : 2;

  clear_marks(h, max_points);
  while (!selection_pass(run, max_points, variables)) {
    h.temp_tolerance *= kToleranceStep;
    bool rejected = h.temp_tolerance > kMaxTolerance;
    if (!rejected) {
      h.salt_tolerance *= kToleranceStep;
      rejected = h.salt_tolerance > kMaxTolerance;
    }
    if (rejected) {
      write_record(console, " Maximum tolerance of 4.0 reached.");
      write_record(console, " Too many SPIKES.  Edit input file or try another drop.");
      h.point_count = 1;
      pause_step(run.platform);
      return;
    }
    write_record(console, " Increasing tolerances 10% to:" + format_f(h.temp_tolerance, 6, 2) +
                              format_f(h.salt_tolerance, 6, 2));
    clear_marks(h, max_points);
  }
  write_record(console, " " + format_count(h.level_count, 4) + " input levels reduced to" +
                            format_i(h.point_count, 3) + " points.");
  pause_step(run.platform);
}

}  // namespace profsnd
