#include "qc/scan_bins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace profsnd {
namespace {

RawScan scan(float p, float t, float s) { return RawScan{LevelValues{p, t, s}, false}; }

TEST(ScanBins, BinsAreCentredOnWholeNumbers) {
  const std::vector<RawScan> scans = {scan(0.49f, 10, 35), scan(0.5f, 11, 35), scan(1.4999f, 13, 35),
                                      scan(1.5f, 14, 35),  scan(3.7f, 15, 36)};
  ScanBins b = bin_raw_scans(scans, false);
  ASSERT_EQ(b.levels.size(), 4u);  // bin 3 holds no scan and is skipped
  EXPECT_EQ(b.levels[0].depth, 0.0f);
  EXPECT_EQ(b.levels[1].depth, 1.0f);
  EXPECT_FLOAT_EQ(b.levels[1].temperature, 12.0f);
  EXPECT_EQ(b.levels[2].depth, 2.0f);
  EXPECT_EQ(b.levels[3].depth, 4.0f);
  EXPECT_FLOAT_EQ(b.levels[3].salinity, 36.0f);
  EXPECT_EQ(b.scans_read, 5);
  EXPECT_EQ(b.scans_used, 5);
  EXPECT_FLOAT_EQ(b.greatest, 3.7f);
}

// The downcast ends at the first scan of the greatest pressure; a scan of
// the same pressure after it is already on the way up.
TEST(ScanBins, DowncastEndsAtTheFirstScanOfTheGreatestPressure) {
  const std::vector<RawScan> scans = {scan(1.0f, 20, 35), scan(3.0f, 10, 35), scan(3.0f, 30, 35),
                                      scan(2.0f, 30, 35)};
  ScanBins b = bin_raw_scans(scans, false);
  EXPECT_EQ(b.scans_used, 2);
  ASSERT_EQ(b.levels.size(), 2u);
  EXPECT_FLOAT_EQ(b.levels[1].temperature, 10.0f);
}

// Each scan that is left out counts under its first fault; the limits
// themselves are possible values.
TEST(ScanBins, ImpossibleScansAreLeftOutUnderTheirFirstFault) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  RawScan flagged_and_bad{std::nullopt, true};
  const std::vector<RawScan> scans = {
      flagged_and_bad,          RawScan{std::nullopt, false}, scan(-0.001f, 10, 35),
      scan(0.0f, -2.5f, 0.0f),  scan(1.0f, -2.51f, 35),       scan(2.0f, 40.0f, 42.0f),
      scan(3.0f, 40.01f, 35),   scan(4.0f, 10, 42.01f),       scan(5.0f, 10, nan),
      scan(6.0f, nan, 35),      scan(nan, 10, 35),            scan(7.0f, 10, 35),
  };
  ScanBins b = bin_raw_scans(scans, false);
  EXPECT_EQ(b.flagged, 1);
  EXPECT_EQ(b.bad_values, 1);
  EXPECT_EQ(b.above_water, 2);
  EXPECT_EQ(b.impossible_temperature, 3);
  EXPECT_EQ(b.impossible_salinity, 2);
  EXPECT_EQ(b.scans_used, 3);
  ASSERT_EQ(b.levels.size(), 3u);
  EXPECT_EQ(b.levels[0].depth, 0.0f);
  EXPECT_EQ(b.levels[1].depth, 2.0f);
  EXPECT_EQ(b.levels[2].depth, 7.0f);
}

TEST(ScanBins, ProbeWithoutSalinityIsNotJudgedBySalinity) {
  ScanBins b = bin_raw_scans({scan(2.0f, 10, 99.0f)}, true);
  EXPECT_EQ(b.impossible_salinity, 0);
  EXPECT_EQ(b.levels.size(), 1u);
}

TEST(ScanBins, NoScanGivesNoBin) {
  ScanBins b = bin_raw_scans({RawScan{std::nullopt, true}}, false);
  EXPECT_EQ(b.scans_read, 1);
  EXPECT_EQ(b.scans_used, 0);
  EXPECT_TRUE(b.levels.empty());
}

}  // namespace
}  // namespace profsnd
