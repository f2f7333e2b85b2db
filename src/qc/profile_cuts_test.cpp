/*
 * Runs cut_profile on short hand-made casts and checks the stretch kept, the cut that ended it,
 * the extremes and the spike verdict. Most calls pass a default QcLimits, so the expected cuts
 * hold only while its default limits stay as they are. The others zero the limits, leave salinity
 * out or lower max_levels to reach the remaining branches.
 */
#include "qc/profile_cuts.h"

#include <gtest/gtest.h>

#include <vector>

namespace profsnd {
namespace {

using L = LevelValues;

// Each case: the levels, what is kept, the cut and where the rest begins.
TEST(ProfileCuts, KeepsOneStretchAndNamesTheCutAndTheRest) {
  struct Case {
    const char* name;
    std::vector<L> levels;
    std::size_t first;
    int kept;
    CutTest test;
    // Judged on the level after the cut one: in the salinity gradient case 33 at 4 m against 33 at
    // 2 m gives slope 0, so true; with no level after the cut it is false.
    bool spike;
  } cases[] = {
      {"all good", {{2, 20, 35}, {4, 19, 35}, {6, 18, 35}}, 0, 3, CutTest::none, false},
      {"shallow levels passed over", {{0.5f, 20, 35}, {1.5f, 20, 35}, {2, 20, 35}, {3, 20, 35}}, 2, 2,
       CutTest::none, false},
      {"depth order", {{2, 20, 35}, {5, 20, 35}, {5, 20, 35}, {9, 20, 35}}, 0, 2, CutTest::depth_order,
       true},
      {"max depth, the file goes on deeper", {{2, 20, 35}, {1101, 20, 35}, {1102, 20, 35}}, 0, 1,
       CutTest::max_depth, false},
      {"a temperature spike", {{2, 20, 35}, {3, 20, 35}, {4, 35, 35}, {5, 20, 35}}, 0, 2,
       CutTest::temp_limit, true},
      {"salinity stays out", {{2, 20, 35}, {3, 20, 38}, {4, 20, 38}}, 0, 1, CutTest::salt_limit, false},
      {"temperature gradient", {{2, 20, 35}, {3, 22, 35}}, 0, 1, CutTest::temp_gradient, false},
      {"salinity gradient", {{2, 20, 33}, {3, 20, 36.5f}, {4, 20, 33}}, 0, 1, CutTest::salt_gradient, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CutProfile out = cut_profile(c.levels, QcLimits{}, false);
    EXPECT_EQ(out.first, c.first);
    EXPECT_EQ(out.kept, c.kept);
    EXPECT_EQ(out.cut.test, c.test);
    EXPECT_EQ(out.rest_first, c.first + static_cast<std::size_t>(c.kept));
    EXPECT_EQ(out.spike, c.spike);
    // Without a cut rest_first equals the number of levels, 3 in the first case, and indexing
    // there would run past the end.
    if (c.test != CutTest::none) {
      EXPECT_EQ(out.cut.level.depth, c.levels[out.rest_first].depth);
    }
  }
}

TEST(ProfileCuts, ExtremesCountEachTestPassedAndTheDeepestLevelOfTheFile) {
  // Cut by the temperature gradient: its depth and temperature count.
  const std::vector<L> levels = {{2, 20, 35}, {3, 22, 35}, {800, 4, 35}, {700, 4, 35}};
  const CutProfile out = cut_profile(levels, QcLimits{}, false);
  EXPECT_EQ(out.cut.test, CutTest::temp_gradient);
  // The slope is (22 - 20) / (3 - 2) = 2, not below the minimum, so the maximum is named.
  EXPECT_EQ(out.cut.limit, kMaxTempGrad);
  EXPECT_FLOAT_EQ(out.cut.value, 2.0f);
  EXPECT_FLOAT_EQ(out.actuals[kMaxDepth], 3);
  EXPECT_FLOAT_EQ(out.actuals[kMaxTemp], 22);
  // Still the starting value, since a slope is recorded only after it passes.
  EXPECT_FLOAT_EQ(out.actuals[kMaxTempGrad], -99999);
  // Taken over all levels before any cut, so 800 counts though the read stops at 3.
  EXPECT_FLOAT_EQ(out.deepest, 800);
}

TEST(ProfileCuts, EqualLimitsSwitchTestsOffAndTemperatureOnlyIgnoresSalinity) {
  QcLimits off;
  off.value.fill(0.0f);
  const std::vector<L> levels = {{0, 50, 50}, {1, -10, 0}, {2, 60, 90}};
  EXPECT_EQ(cut_profile(levels, off, false).kept, 3);
  const std::vector<L> fresh = {{2, 20, 0}, {3, 20, 0}};
  const CutProfile t = cut_profile(fresh, QcLimits{}, true);
  EXPECT_EQ(t.kept, 2);
  // Salinity is neither tested nor recorded here, so its minimum keeps the starting value.
  EXPECT_FLOAT_EQ(t.actuals[kMinSalt], 99999);
}

TEST(ProfileCuts, AFullProfileIsTruncatedEvenWhenNothingFollows) {
  const std::vector<L> levels = {{2, 20, 35}, {3, 20, 35}, {4, 20, 35}};
  const CutProfile full = cut_profile(levels, QcLimits{}, false, 3);
  EXPECT_EQ(full.kept, 3);
  // Capacity is checked before the end of the levels, so an exact fit also reports truncation.
  EXPECT_EQ(full.cut.test, CutTest::truncated);
  EXPECT_EQ(full.rest_first, 3u);
  const CutProfile more = cut_profile(levels, QcLimits{}, false, 2);
  EXPECT_EQ(more.kept, 2);
  EXPECT_EQ(more.rest_first, 2u);
  EXPECT_FALSE(more.spike);
}

}  // namespace
}  // namespace profsnd
