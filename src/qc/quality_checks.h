// The quality-control stage: the real-time tests of the Global Temperature
// and Salinity Profile Programme (GTSPP) on every level kept after the cuts
// and on the station's position, with their thresholds in one table. A pure
// function of the cast: the records that tell the operator about the flags
// are written by the caller.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/records.h"

namespace profsnd {

// The tests, in the order they are applied; a level's flag is the worst
// any test gives it, named by the first test that gave it.
enum class QcTest : std::uint8_t {
  none,
  global_range,
  regional_range,
  profile_envelope,
  spike,
  top_bottom_spike,
  gradient,
  density_inversion,
  constant_profile,
  freezing_point,
  position_at_sea,
};
inline constexpr int kQcTestCount = 10;

struct QcTestName {
  QcTest test;
  std::string_view name;      // in qc-tests-off: "spike"
  std::string_view failed;    // what a level that fails it is: "a spike"
  std::uint8_t flag;          // the flag a failing level gets
};
// Every test with its name, by the order of QcTest (entry 0 is test 1).
std::span<const QcTestName> qc_test_names();
const QcTestName& qc_test_name(QcTest test);
// The test of a name, for the setting that switches tests off.
std::optional<QcTest> qc_test_of(std::string_view name);

// The tests switched off, one bit for each QcTest.
struct QcTestsOff {
  std::uint32_t bits = 0;
  bool off(QcTest t) const { return (bits >> static_cast<int>(t)) & 1u; }
  void set(QcTest t) { bits |= 1u << static_cast<int>(t); }
};
// Reads "spike,gradient" (blanks allowed, "none" for no test); nullopt
// names what is wrong in reason.
std::optional<QcTestsOff> parse_qc_tests_off(std::string_view text, std::string& reason);

// One band of the profile envelope: above_depth < depth <= to_depth. The
// bands of the envelope follow one another downwards without overlapping.
struct EnvelopeBand {
  float above_depth, to_depth;
  float temp_min, temp_max, salt_min, salt_max;
};

// A sea whose temperature and salinity have narrower ranges, as a polygon
// of (longitude, latitude) corners.
struct RegionalRange {
  std::string_view name;  // "Red Sea"
  std::array<std::array<float, 2>, 8> corners;
  int corner_count;
  float temp_min, temp_max, salt_min, salt_max;
};

// Every threshold of the tests (IOC Manuals and Guides 22, as CoTeDe's
// gtspp configuration applies them). The man page prints this table.
struct QcThresholds {
  float temp_min = -2.5f, temp_max = 40.0f;  // global range
  float salt_min = 0.0f, salt_max = 41.0f;
  std::array<RegionalRange, 2> regions = {{
      {"Red Sea", {{{40, 10}, {50, 20}, {30, 30}, {40, 10}}}, 4, 21.7f, 40.0f, 2.0f, 41.0f},
      {"Mediterranean",
       {{{6, 30}, {40, 30}, {35, 40}, {20, 42}, {15, 50}, {5, 40}, {6, 30}}},
       7,
       10.0f,
       40.0f,
       2.0f,
       40.0f},
  }};
  std::array<EnvelopeBand, 11> envelope = {{
      {0, 25, -2, 37, 0, 41},
      {25, 50, -2, 36, 0, 41},
      {50, 100, -2, 36, 1, 41},
      {100, 150, -2, 34, 3, 41},
      {150, 200, -2, 33, 3, 41},
      {200, 300, -2, 29, 3, 41},
      {300, 400, -2, 27, 3, 41},
      {400, 1100, -2, 27, 10, 41},
      {1100, 3000, -1.5f, 18, 22, 38},
      {3000, 5500, -1.5f, 7, 33, 37},
      {5500, 12000, -1.5f, 4, 33, 37},
  }};
  // Spike: |V2 - (V1 + V3)/2| - |(V3 - V1)/2| above it; top and bottom
  // spike: the first or last level lies farther than it from the level
  // next to it and from the line through the two levels next to it.
  float temp_spike = 2.0f, salt_spike = 0.3f;
  // Gradient: |V2 - (V1 + V3)/2| above it.
  float temp_gradient = 10.0f, salt_gradient = 5.0f;
  // Density inversion: the deeper level lighter by more than this (kg/m3),
  // both taken to the pressure between them.
  float density_inversion = 0.03f;
};
inline constexpr QcThresholds kQcThresholds{};

// What the position test found: on land (more than the land distance from
// the sea), at sea, or nothing when it could not run.
struct PositionAtSea {
  bool evaluated = false;
  double inland_km = 0;  // 0 at sea; the distance to the nearest water inland
};

// The cast as the stage sees it: the levels after the cuts, depths in
// metres, and where and how it was taken.
struct QcCast {
  std::span<const float> depth, temperature, salinity;
  bool temperature_only = false;
  double latitude = 0, longitude = 0;  // signed decimal degrees
  PositionAtSea position;              // found by the coastline before
};

struct QcSettings {
  QcTestsOff off;
  double land_km = 2.0;  // farther inland than this is on land
};

// The flags of every level and of the position, each with the test that
// set it (none where every test passed or none ran).
struct QcResult {
  LevelFlags flags;
  std::vector<QcTest> temperature_test, salinity_test;
  QcTest position_test = QcTest::none;
  double inland_km = 0;
};

QcResult run_quality_checks(const QcCast& cast, const QcSettings& settings,
                            const QcThresholds& thresholds = kQcThresholds);

// True when a flag says the value is not to be used (bad or probably bad):
// what qc-action drop leaves out and refuse refuses.
constexpr bool flagged_bad(std::uint8_t flag) { return flag == kFlagBad || flag == kFlagProbablyBad; }

}  // namespace profsnd
