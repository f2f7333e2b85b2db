// Round ticks for the axes of the plot and of a cast's picture: steps of 1,
// 2 or 5 times a power of ten, the first and last tick enclosing the data,
// so that an axis scaled to the data reads like a hand-drawn one.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace profsnd {

// The least and greatest of the values taken, those that are no number
// passed over; empty until one is taken.
struct ValueRange {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void take(double v) {
    if (!std::isfinite(v)) return;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  bool empty() const { return low > high; }
};

struct Tick {
  double value = 0;
  std::string label;  // the value with as many decimals as the step needs
};

struct TickScale {
  double first = 0;  // the first and last tick: the ends of the axis
  double last = 0;
  double step = 0;
  int decimals = 0;
  std::vector<Tick> ticks;
};

// Ticks around the values low to high, aiming at `intervals` steps between
// the end ticks (never fewer than 3 or more than 7 for 5). A range narrower
// than min_span (all values equal, the few centimetres of a short cast) is
// widened to min_span about its middle first.
TickScale nice_ticks(double low, double high, double min_span, int intervals = 5);

// The depth axis, increasing downwards: from 0 (from a round tick at or above
// the shallowest level when the cast begins deeper than 10 m and than half
// its deepest level) to the round tick at or below the deepest.
TickScale depth_ticks(double shallowest, double deepest);

// A value written with a number of decimals, never as "-0".
std::string fixed_decimals(double value, int decimals);

}  // namespace profsnd
