#include "profile/practical_salinity.h"

#include <gtest/gtest.h>

namespace profsnd {
namespace {

// The check values of the 1983 algorithms.
TEST(PracticalSalinity, PublishedCheckValues) {
  EXPECT_NEAR(salinity_from_ratio(1.0, 15.0, 0.0), 35.0, 1e-4);
  EXPECT_NEAR(practical_salinity(kStandardConductivity, 15.0, 0.0), 35.0, 1e-4);
  EXPECT_NEAR(salinity_from_ratio(1.888091, 40.0, 10000.0), 40.0000, 1e-4);
}

// Rows of missing_whitespace.cnv, whose sal00 column the maker's own
// software computed from the c0uS/cm, t090C and prdM columns beside it.
TEST(PracticalSalinity, AgreesWithTheMakersSalinityColumn) {
  struct Row { double c_us_cm, t90, p, sal00; };
  for (const Row& r : {Row{73566.0, 13.5520, 0.083, 67.2488}, Row{1817.0, 13.5454, 0.082, 1.2027},
                       Row{143.226160, 13.5596, 0.083, 0.0882}}) {
    EXPECT_NEAR(practical_salinity(r.c_us_cm / 1000.0, t68_from_t90(r.t90), r.p), r.sal00, 6e-5)
        << r.c_us_cm;
  }
}

TEST(PracticalSalinity, SensorOutOfWaterGivesZero) {
  EXPECT_EQ(practical_salinity(0.0, 13.5, 0.1), 0.0);
  EXPECT_EQ(practical_salinity(-14.93, 13.5, 0.1), 0.0);
}

}  // namespace
}  // namespace profsnd
