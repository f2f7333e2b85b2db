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

// The corridor of one variable (temperature is variable 0, salinity
// variable 1) as the walk narrows it. The walk keeps a copy of each in a
// local of its own, which the compiler holds in registers; an array indexed
// by the variable it kept on the stack, with the quotients.
struct Corridor {
  float base = 0;       // value at the base level
  float hi = 0, lo = 0;  // slope bounds
  int ihi = 0, ilo = 0;  // levels that last set them

  // Whether slope s leaves the corridor; next then takes the level that last
  // set the broken bound.
  bool broken(float s, int& next) const {
    if (s > hi) {
      next = std::max(next, ihi);
      return true;
    }
    if (s < lo) {
      next = std::max(next, ilo);
      return true;
    }
    return false;
  }
  // Narrows the corridor to the slopes of level i's tolerance band.
  void narrow(float upper, float lower, int i) {
    if (upper < hi) {
      hi = upper;
      ihi = i;
    }
    if (lower > lo) {
      lo = lower;
      ilo = i;
    }
  }
};

float value_of(const Profile& p, int variable, int level) {
  return variable == 0 ? p.temperature(level) : p.salinity(level);
}

// Four divisions by one divisor in one instruction. Each lane is the IEEE
// quotient, bit for bit the same as a division of its own, so the levels
// chosen do not depend on it.
typedef float Lanes __attribute__((vector_size(16)));

// Walks the stretch that opens at level a below the base b, with the
// corridors c of the first variables (1: temperature, 2: both) opened there.
// Gives the next base, or b when the stretch reaches the last level; kind
// gets the marks of the variables that ended it. A level's slope is
// s = d / dz, the slopes of its band u = (d + tol) / dz and l = (d - tol) / dz.
template <int variables>
int walk_stretch(const Profile& p, int n, int b, int a, const Corridor (&c)[2],
                 const float (&tol)[2], std::int16_t& kind) {
  const float base_depth = p.depth(b);
  const float tol_t = tol[0], tol_s = tol[1];
  Corridor t = c[0], s = c[1];
  for (int i = a + 1; i <= n; ++i) {
    const float dz = p.depth(i) - base_depth;
    const float dt = p.temperature(i) - t.base;
    int next = b;
    if constexpr (variables == 1) {
      const Lanes q = Lanes{dt, dt + tol_t, dt - tol_t, 0.0f} / dz;
      if (t.broken(q[0], next)) {
        kind = static_cast<std::int16_t>(kind | kTemperatureMark);
        return next;
      }
      t.narrow(q[1], q[2], i);
    } else {
      const float ds = p.salinity(i) - s.base;
      const Lanes q = Lanes{dt, ds, dt + tol_t, ds + tol_s} / dz;
      const bool t_broken = t.broken(q[0], next);
      const bool s_broken = s.broken(q[1], next);
      if (t_broken || s_broken) {
        const int marks = (t_broken ? kTemperatureMark : 0) | (s_broken ? kSalinityMark : 0);
        kind = static_cast<std::int16_t>(kind | marks);
        return next;
      }
      const Lanes lower = Lanes{dt - tol_t, ds - tol_s, 0.0f, 0.0f} / dz;
      t.narrow(q[2], lower[0], i);
      s.narrow(q[3], lower[1], i);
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
