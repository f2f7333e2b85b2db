// The cuts of a read: from the levels of a file, in the order read, and the
// ten limits to the levels kept, the cut that ended them and the rest of the
// file. No console: the loader writes what the operator learns of them.
#pragma once

#include <cstddef>
#include <span>

#include "state/records.h"

namespace profsnd {

// One level as read from a data line.
struct LevelValues {
  float depth = 0, temperature = 0, salinity = 0;
};

// The test that ended a read.
enum class CutTest {
  none,       // the levels ran out
  truncated,  // the profile is full
  depth_order,
  max_depth,
  temp_limit,
  salt_limit,
  temp_gradient,
  salt_gradient
};

struct Cut {
  CutTest test = CutTest::none;
  int limit = -1;  // the limit broken (its row of the dialog); -1 for the depth order
  float limit_value = 0;
  LevelValues level;  // the level cut
  float value = 0;    // the value that broke the limit
};

struct CutProfile {
  // The levels kept are levels[first, first + kept): those shallower than
  // the minimum depth are passed over only while none has been kept, so the
  // kept ones are one stretch of the file.
  std::size_t first = 0;
  int kept = 0;
  Cut cut;
  // The smallest and largest values met, as the dialog shows them. Each
  // quantity counts once its own test passed, so a level cut by a later
  // test still counts in the quantities tested before it.
  QcActuals actuals;
  int skipped = 0;            // levels shallower than the minimum depth
  float deepest_skipped = 0;  // the deepest of them
  float deepest = 0;          // the deepest level of the whole file
  // The rest of the file, levels[first + kept ...]: the cut level and those
  // after it, or the levels past the profile's capacity.
  std::size_t rest_first = 0;
  // The level after the cut one passes the test that cut against the level
  // before the cut one: the cut level alone was out of line.
  bool spike = false;
};

// Applies the depth-order, depth, limit and gradient cuts to levels, at most
// max_levels of them kept. A limit pair whose minimum equals its maximum
// switches its test off; a value equal to a limit passes.
CutProfile cut_profile(std::span<const LevelValues> levels, const QcLimits& limits,
                       bool temperature_only, int max_levels = kMaxLevels);

}  // namespace profsnd
