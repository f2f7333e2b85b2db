// Tick choice for the ranges a cast's axes meet: narrow salinity, XBT and
// polar temperatures, a short and a deep cast, a value that never changes.
#include "plot/axis_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace profsnd {
namespace {

// Comparing the labels as text checks the tick values and the number of decimals together.
std::vector<std::string> labels_of(const TickScale& s) {
  std::vector<std::string> labels;
  for (const Tick& t : s.ticks) labels.push_back(t.label);
  return labels;
}

// min_span counts only where depth is false; depth_ticks uses its own least span, so the depth
// rows give 0.
struct TickCase {
  const char* what;
  bool depth;
  double low, high, min_span;
  std::vector<std::string> labels;
};

// For 34.9 to 36.3, a step of 0.2 gives 8 intervals, above the limit of 7, while 0.5 gives 4, so
// the ticks run from 34.5 to 36.5.
TEST(AxisTicks, RoundStepsEncloseTheDataWithAReadableCount) {
  const TickCase cases[] = {
      {"narrow salinity", false, 34.9, 36.3, 0.2, {"34.5", "35.0", "35.5", "36.0", "36.5"}},
      {"XBT temperatures", false, 7.0, 15.0, 1.0, {"6", "8", "10", "12", "14", "16"}},
      {"polar temperatures", false, -1.8, 0.4, 1.0,
       {"-2.0", "-1.5", "-1.0", "-0.5", "0.0", "0.5"}},
      {"a temperature that never changes", false, 12.0, 12.0, 1.0,
       {"11.4", "11.6", "11.8", "12.0", "12.2", "12.4", "12.6"}},
      {"a salinity within its float error", false, 35.0, 35.0000019, 0.2,
       {"34.90", "34.95", "35.00", "35.05", "35.10"}},
      {"a 5 m cast", true, 2.0, 5.0, 0, {"0", "1", "2", "3", "4", "5"}},
      {"a cast of one depth", true, 2.0, 2.0, 0, {"0.0", "0.5", "1.0", "1.5", "2.0"}},
      {"a 2000 m cast", true, 2.1, 1998.4, 0, {"0", "500", "1000", "1500", "2000"}},
      {"an XCTD to 1000 m", true, 0.96, 1000.0, 0,
       {"0", "200", "400", "600", "800", "1000"}},
      {"a cast that begins deep", true, 612.0, 688.0, 0,
       {"610", "620", "630", "640", "650", "660", "670", "680", "690"}},
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TickScale s =
        c.depth ? depth_ticks(c.low, c.high) : nice_ticks(c.low, c.high, c.min_span);
    EXPECT_EQ(labels_of(s), c.labels);
    // The tolerance equals the slack in end_indices, which lets data pass an end tick by a
    // thousandth of a step.
    EXPECT_LE(s.first, c.low + s.step / 1000);
    EXPECT_GE(s.last, c.high - s.step / 1000);
    EXPECT_EQ(s.first, s.ticks.front().value);
    EXPECT_EQ(s.last, s.ticks.back().value);
  }
}

TEST(AxisTicks, ValuesNoOceanHasStillGiveAFewTicks) {
  // The huge values are cut to 1e12 in size; the pair with a NaN becomes 0 to 0 and is widened to
  // -0.5 to 0.5.
  for (auto [low, high] : {std::pair{0.0, 1e30}, {-1e300, 1e300}, {std::nan(""), 5.0}}) {
    const TickScale s = nice_ticks(low, high, 1.0);
    EXPECT_GE(s.ticks.size(), 2u) << low << " " << high;
    EXPECT_LE(s.ticks.size(), 9u) << low << " " << high;
  }
}

TEST(AxisTicks, LabelsNeverShowANegativeZero) {
  // The sign goes only when no digit other than 0 is left: -0.004 prints as -0.00 and loses it,
  // while -0.006 rounds to -0.01 and keeps it.
  EXPECT_EQ(fixed_decimals(-0.0001, 2), "0.00");
  EXPECT_EQ(fixed_decimals(-0.004, 2), "0.00");
  EXPECT_EQ(fixed_decimals(-0.006, 2), "-0.01");
  EXPECT_EQ(fixed_decimals(-1e-12, 0), "0");
}

}  // namespace
}  // namespace profsnd
