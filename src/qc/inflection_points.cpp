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

// Four divisions by one divisor in one instruction. Each lane is the IEEE
// quotient, bit for bit the same as a division of its own, so the levels
// chosen do not depend on it; with the corridors held in registers it keeps
// the selection of a 20,000-level cast with 49 escalations within a few
// milliseconds.
typedef float Lanes __attribute__((vector_size(16)));

// Walks the stretch that opens at level a below the base b, with the
// corridors c of the first variables (1: temperature, 2: both) opened there.
// Gives the next base, or b when the stretch reaches the last level; kind
// gets the marks of the variables that ended it.
template <int variables>
int walk_stretch(const Profile& p, int n, int b, int a, const Corridor (&c)[2],
                 const float (&tol)[2], std::int16_t& kind) {
  constexpr int mark[2] = {kTemperatureMark, kSalinityMark};
  const float base_depth = p.depth(b);
  const float base[2] = {c[0].base, c[1].base};
  float hi[2] = {c[0].hi, c[1].hi}, lo[2] = {c[0].lo, c[1].lo};
  int ihi[2] = {c[0].ihi, c[1].ihi}, ilo[2] = {c[0].ilo, c[1].ilo};
  for (int i = a + 1; i <= n; ++i) {
    const float dz = p.depth(i) - base_depth;
    // The offsets from the base, and the slopes of the level and of its
    // tolerance band: s = d / dz, u = (d + tol) / dz, l = (d - tol) / dz.
    const float d[2] = {p.temperature(i) - base[0], variables > 1 ? p.salinity(i) - base[1] : 0.0f};
    const Lanes su = Lanes{d[0], d[1], d[0] + tol[0], d[1] + tol[1]} / dz;
    int next = b;
    for (int v = 0; v < variables; ++v) {
      if (su[v] > hi[v]) {
        next = std::max(next, ihi[v]);
        kind = static_cast<std::int16_t>(kind | mark[v]);
      } else if (su[v] < lo[v]) {
        next = std::max(next, ilo[v]);
        kind = static_cast<std::int16_t>(kind | mark[v]);
      }
    }
    if (next > b) return next;
    const Lanes low = Lanes{d[0] - tol[0], d[1] - tol[1], 0.0f, 0.0f} / dz;
    for (int v = 0; v < variables; ++v) {
      if (su[v + 2] < hi[v]) {
        hi[v] = su[v + 2];
        ihi[v] = i;
      }
      if (low[v] > lo[v]) {
        lo[v] = low[v];
        ilo[v] = i;
      }
    }
  }
  return b;
}

// One pass over the profile at the current tolerances. False when the pass
// needed another base level beyond the capacity; the point table then holds
// nothing of use.
bool selection_pass(Run& run, int max_points, int variables) {
  const Profile& p = run.profile;
  StationHeader& h = run.header;
  const int n = h.level_count;
  const float tol[2] = {h.temp_tolerance, h.salt_tolerance};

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
    const float dz = p.depth(a) - p.depth(b);
    for (int v = 0; v < variables; ++v) {
      c[v].base = value_of(p, v, b);
      float d = value_of(p, v, a) - c[v].base;
      c[v].hi = (d + tol[v]) / dz;
      c[v].lo = c[v].hi - (tol[v] + tol[v]) / dz;
      c[v].ihi = c[v].ilo = a;
    }

    std::int16_t& kind = h.point_kind[static_cast<std::size_t>(k)];
    const int next = variables == 1 ? walk_stretch<1>(p, n, b, a, c, tol, kind)
                                    : walk_stretch<2>(p, n, b, a, c, tol, kind);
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
      note_refusal(run, "too many spikes: a tolerance past 4.0");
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
