// Round ticks: the step is chosen among 1, 2 and 5 times powers of ten by
// how close its count of intervals comes to the one asked for; ticks are
// whole multiples of the step, computed from their index so that 34.8 is
// never written 34.800000001.
#include "plot/axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace profsnd {

namespace {

// A step of mantissa x 10^exponent.
struct Step {
  int mantissa = 1;
  int exponent = 0;
  double value() const {
    return exponent >= 0 ? mantissa * std::pow(10.0, exponent)
                         : mantissa / std::pow(10.0, -exponent);
  }
  double times(long k) const {
    return exponent >= 0 ? static_cast<double>(k * mantissa) * std::pow(10.0, exponent)
                         : static_cast<double>(k * mantissa) / std::pow(10.0, -exponent);
  }
};

// The indices of the end ticks that enclose low..high; a value a thousandth
// of a step past a tick (the float error of a reading, well below a pixel)
// counts as on it.
std::pair<long, long> end_indices(double low, double high, double step) {
  const double slack = 1e-3;
  return {static_cast<long>(std::floor(low / step + slack)),
          static_cast<long>(std::ceil(high / step - slack))};
}

}  // namespace

std::string fixed_decimals(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s(text);
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

TickScale nice_ticks(double low, double high, double min_span, int intervals) {
  if (!std::isfinite(low) || !std::isfinite(high)) low = high = 0;
  // Far beyond any ocean's values (a damaged file read with its tests off)
  // the tick indices would no longer fit their integers.
  constexpr double kFarthest = 1e12;
  low = std::clamp(low, -kFarthest, kFarthest);
  high = std::clamp(high, -kFarthest, kFarthest);
  if (high < low) std::swap(low, high);
  min_span = std::max(min_span, 1e-6);
  if (high - low < min_span) {
    const double middle = (low + high) / 2;
    low = middle - min_span / 2;
    high = middle + min_span / 2;
  }
  intervals = std::max(intervals, 2);
  const int fewest = std::max(2, intervals * 3 / 5);
  const int most = intervals + intervals * 2 / 5;

  const int base = static_cast<int>(std::floor(std::log10((high - low) / intervals)));
  Step best;
  long best_count = -1;
  for (int exponent = base - 1; exponent <= base + 2; ++exponent) {
    for (int mantissa : {1, 2, 5}) {
      const Step step{mantissa, exponent};
      const auto [first, last] = end_indices(low, high, step.value());
      const long count = last - first;
      const bool fits = count >= fewest && count <= most;
      const bool best_fits = best_count >= fewest && best_count <= most;
      // A step that fits beats one that does not; among those that fit the
      // count nearest the aim wins (the finer step on a tie: more labels
      // to read values by); with none fitting, the finest step that does
      // not give too many.
      if (best_count < 0 || (fits && !best_fits) ||
          (fits && std::labs(count - intervals) < std::labs(best_count - intervals)) ||
          (!fits && !best_fits && best_count > most)) {
        best = step;
        best_count = count;
      }
    }
  }

  TickScale scale;
  const auto [first, last] = end_indices(low, high, best.value());
  scale.step = best.value();
  scale.decimals = std::max(0, -best.exponent);
  for (long k = first; k <= last; ++k) {
    const double value = best.times(k);
    scale.ticks.push_back({value, fixed_decimals(value, scale.decimals)});
  }
  scale.first = scale.ticks.front().value;
  scale.last = scale.ticks.back().value;
  return scale;
}

TickScale depth_ticks(double shallowest, double deepest) {
  constexpr double kMinSpan = 1.0;  // metres
  constexpr int kIntervals = 7;
  constexpr double kShallow = 10.0;  // metres: a cast this near the surface starts at 0
  if (shallowest >= 0 && (shallowest <= deepest / 2 || shallowest <= kShallow))
    return nice_ticks(0, std::max(deepest, kMinSpan), kMinSpan, kIntervals);
  return nice_ticks(shallowest, deepest, kMinSpan, kIntervals);
}

}  // namespace profsnd
