/*
 * Checks the conversion through the run it rewrites: known depths, the stop at level_count, and
 * the end of a cut read.
 */
#include "profile/pressure_to_depth.h"

#include <gtest/gtest.h>

#include "testkit/test_run.h"

namespace profsnd {
namespace {

// Passes one pressure through as a single-level profile, so the checks cover the in-place rewrite
// as well as the formula.
float depth_of(float pressure, int lat_degrees, char hemisphere = 'N') {
  testing::TestRun t;
  t.run.header.lat_degrees = static_cast<std::int16_t>(lat_degrees);
  t.run.header.lat_hemisphere = hemisphere;
  t.run.header.level_count = 1;
  t.run.profile.depth(1) = pressure;
  pressure_to_depth(t.run);
  return t.run.profile.depth(1);
}

TEST(PressureToDepth, PublishedCheckValues) {
  EXPECT_NEAR(depth_of(10000.0f, 30), 9712.65f, 0.01f);
  EXPECT_NEAR(depth_of(1000.0f, 0), 992.12f, 0.01f);
  // Gravity is stronger at the pole than at the equator, so the same pressure means about 5 m less
  // water.
  EXPECT_NEAR(depth_of(1000.0f, 90), 986.88f, 0.01f);
  EXPECT_EQ(depth_of(1000.0f, 45, 'N'), depth_of(1000.0f, 45, 'S'));
  // Pressure is a factor of the whole polynomial, so zero comes out exact.
  EXPECT_EQ(depth_of(0.0f, 45), 0.0f);
}

TEST(PressureToDepth, OnlyTheLevelsOfTheProfileChange) {
  testing::TestRun t;
  t.run.header.level_count = 2;
  t.run.profile.depth(1) = 100.0f;
  t.run.profile.depth(2) = 200.0f;
  // Level 3 lies past level_count and must keep its value.
  t.run.profile.depth(3) = 300.0f;
  pressure_to_depth(t.run);
  EXPECT_LT(t.run.profile.depth(2), 200.0f);
  EXPECT_EQ(t.run.profile.depth(3), 300.0f);
}

// Where a cut ended the read moves with the levels, in the report's depths.
TEST(PressureToDepth, TheEndOfACutReadIsConvertedWithTheLevels) {
  testing::TestRun t;
  t.run.header.lat_degrees = 30;
  t.run.header.level_count = 1;
  t.run.profile.depth(1) = 500.0f;
  ReadEnd& end = t.run.read_end;
  // Without this flag the fields below would stay in decibars.
  end.cut = true;
  end.depth = 1000.0f;
  end.file_end = 10000.0f;
  end.deepest = 10000.0f;
  end.unread = 2;
  end.rest_depth = {1000.0f, 10000.0f};
  pressure_to_depth(t.run);
  // Exact equality holds because levels and cut fields go through the same function at the same
  // latitude.
  EXPECT_EQ(end.depth, depth_of(1000.0f, 30));
  EXPECT_NEAR(end.file_end, 9712.65f, 0.01f);
  EXPECT_EQ(end.deepest, end.file_end);
  EXPECT_EQ(end.rest_depth, (std::vector<float>{end.depth, end.file_end}));
  // The pressures stay for the picture, which gives both.
  EXPECT_EQ(end.depth_pressure, 1000.0f);
  EXPECT_EQ(end.deepest_pressure, 10000.0f);
}

}  // namespace
}  // namespace profsnd
