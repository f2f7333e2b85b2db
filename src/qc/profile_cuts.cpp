// The cuts as one pass over the levels read. A cut is final: the level that
// fails a test and every level after it are left out. Levels shallower than
// the minimum depth are skipped while no level has been kept yet (after
// that the depth order cuts them first).
#include "qc/profile_cuts.h"

#include <algorithm>

namespace profsnd {

namespace {

// A pair whose minimum equals its maximum switches its test off.
bool outside(const QcLimits& limits, int min_index, float value) {
  const float lo = limits[min_index], hi = limits[min_index + 1];
  return lo != hi && (value < lo || value > hi);
}

void record_extreme(QcActuals& actuals, int min_index, float value) {
  actuals[min_index] = std::min(actuals[min_index], value);
  actuals[min_index + 1] = std::max(actuals[min_index + 1], value);
}

// The broken limit of a pair: the minimum when the value lies below it.
Cut limit_cut(CutTest test, int min_index, const LevelValues& level, float value,
              const QcLimits& limits) {
  const int limit = value < limits[min_index] ? min_index : min_index + 1;
  return Cut{test, limit, limits[limit], level, value};
}

// The first test that level breaks, after previous (null for the first level
// kept); Cut::test none when it passes them all. Updates the extremes of
// each quantity whose test passed.
Cut first_broken(const LevelValues& level, const LevelValues* previous, const QcLimits& lim,
                 bool temperature_only, QcActuals& act) {
  const float depth = level.depth;
  if (lim[kMinDepth] != lim[kMaxDepth] && depth > lim[kMaxDepth])
    return Cut{CutTest::max_depth, kMaxDepth, lim[kMaxDepth], level, depth};
  record_extreme(act, kMinDepth, depth);

  if (outside(lim, kMinTemp, level.temperature))
    return limit_cut(CutTest::temp_limit, kMinTemp, level, level.temperature, lim);
  record_extreme(act, kMinTemp, level.temperature);

  if (!temperature_only) {
    if (outside(lim, kMinSalt, level.salinity))
      return limit_cut(CutTest::salt_limit, kMinSalt, level, level.salinity, lim);
    record_extreme(act, kMinSalt, level.salinity);
  }

  if (previous) {
    const float dz = depth - previous->depth;
    const float g = (level.temperature - previous->temperature) / dz;
    if (outside(lim, kMinTempGrad, g)) return limit_cut(CutTest::temp_gradient, kMinTempGrad, level, g, lim);
    record_extreme(act, kMinTempGrad, g);
    if (!temperature_only) {
      const float s = (level.salinity - previous->salinity) / dz;
      if (outside(lim, kMinSaltGrad, s)) return limit_cut(CutTest::salt_gradient, kMinSaltGrad, level, s, lim);
      record_extreme(act, kMinSaltGrad, s);
    }
  }
  return Cut{};
}

// True when the level after a cut passes the test that cut against the
// level before the cut one (before is null when the cut level was the
// first): the cut level alone was out of line.
bool back_within(const QcLimits& lim, const Cut& cut, const LevelValues* before,
                 const LevelValues& next) {
  const bool deeper = before == nullptr || next.depth > before->depth;
  auto gradient = [&](float LevelValues::*v) {
    return (next.*v - before->*v) / (next.depth - before->depth);
  };
  switch (cut.test) {
    case CutTest::depth_order: return deeper;
    case CutTest::max_depth: return deeper && next.depth <= lim[kMaxDepth];
    case CutTest::temp_limit: return !outside(lim, kMinTemp, next.temperature);
    case CutTest::salt_limit: return !outside(lim, kMinSalt, next.salinity);
    case CutTest::temp_gradient:
      return before && deeper && !outside(lim, kMinTempGrad, gradient(&LevelValues::temperature));
    case CutTest::salt_gradient:
      return before && deeper && !outside(lim, kMinSaltGrad, gradient(&LevelValues::salinity));
    case CutTest::none:
    case CutTest::truncated: return false;
  }
  return false;
}

}  // namespace

CutProfile cut_profile(std::span<const LevelValues> levels, const QcLimits& lim,
                       bool temperature_only, int max_levels) {
  CutProfile out;
  QcActuals& act = out.actuals;
  for (int i = 0; i < 10; i += 2) {
    act[i] = 99999.0f;
    act[i + 1] = -99999.0f;
  }
  for (const LevelValues& level : levels) out.deepest = std::max(out.deepest, level.depth);

  std::size_t i = 0;
  for (;; ++i) {
    if (out.kept >= max_levels) {
      out.cut.test = CutTest::truncated;
      break;
    }
    if (i >= levels.size()) break;
    const LevelValues& level = levels[i];
    const LevelValues* previous = out.kept > 0 ? &levels[i - 1] : nullptr;
    if (previous && previous->depth >= level.depth) {
      out.cut = Cut{CutTest::depth_order, -1, 0, level, level.depth};
      break;
    }
    if (!previous && lim[kMinDepth] != lim[kMaxDepth] && level.depth < lim[kMinDepth]) {
      out.deepest_skipped = out.skipped++ == 0 ? level.depth : std::max(out.deepest_skipped, level.depth);
      out.first = i + 1;
      continue;
    }
    out.cut = first_broken(level, previous, lim, temperature_only, act);
    if (out.cut.test != CutTest::none) break;
    ++out.kept;
  }
  out.rest_first = i;

  if (out.cut.test != CutTest::none) {
    // The level to compare with the one before the cut: the one after the
    // cut level, or after a truncation the first one left out.
    const std::size_t next = out.cut.test == CutTest::truncated ? i : i + 1;
    const LevelValues* before = out.kept > 0 ? &levels[i - 1] : nullptr;
    out.spike = next < levels.size() && back_within(lim, out.cut, before, levels[next]);
  }
  return out;
}

}  // namespace profsnd
