#include "qc/seawater.h"

#include <gtest/gtest.h>

namespace profsnd {
namespace {

// The check values UNESCO's technical paper 44 (1983) publishes for each
// algorithm (salinity, IPTS-68 temperature, pressure in decibars).
TEST(Seawater, PublishedCheckValues) {
  struct Case {
    const char* what;
    double value, expected, tolerance;
  } cases[] = {
      {"density of pure water at 5 degrees", seawater_density(0, 5, 0), 999.96675, 1e-5},
      {"density at 35, 5 degrees", seawater_density(35, 5, 0), 1027.67547, 1e-5},
      {"density at 35, 25 degrees, 10000 dbar", seawater_density(35, 25, 10000), 1062.53817, 1e-5},
      {"bulk modulus of pure water at 5 degrees", secant_bulk_modulus(0, 5, 0), 20337.80375, 1e-5},
      {"bulk modulus at 35, 5 degrees", secant_bulk_modulus(35, 5, 0), 22185.93358, 1e-5},
      {"bulk modulus at 35, 25 degrees, 10000 dbar", secant_bulk_modulus(35, 25, 10000), 27108.94504, 1e-5},
      {"lapse rate at 40, 40 degrees, 10000 dbar", adiabatic_lapse_rate(40, 40, 10000), 3.255976e-4, 1e-10},
      {"potential temperature at 40, 40 degrees, 10000 dbar", potential_temperature(40, 40, 10000), 36.89073,
       1e-5},
      {"freezing point at 40, 500 dbar", freezing_point(40, 500), -2.588567, 1e-6},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.what;
}

TEST(Seawater, SigmaThetaIsTheSurfaceDensityOfThePotentialTemperature) {
  // At the surface sigma-theta is the density less 1000.
  EXPECT_NEAR(sigma_theta(35, 5, 0), 27.67547, 1e-5);
  // A deep parcel is lighter brought up (it is warmer in situ than its
  // potential temperature) than in situ.
  EXPECT_LT(sigma_theta(35, 2, 4000), seawater_density(35, 2, 4000) - 1000);
  EXPECT_NEAR(freezing_point(35, 0), -1.9224, 1e-4);
}

TEST(Seawater, ANeighbouringPairIsEachLevelBroughtToTheMiddleAlone) {
  // Two levels 2 dbar apart, the upper warmer and fresher, brought to the
  // pressure between them: each value is that of its own level, in its own
  // place, whatever the other.
  const double s[2] = {34.2, 35.1}, t[2] = {12.5, 3.25}, p[2] = {999.0, 1001.0};
  const auto pair = densities_brought_to({s[0], s[1]}, {t[0], t[1]}, {p[0], p[1]}, 1000.0);
  for (int i = 0; i < 2; ++i) {
    const double theta = t[i] + adiabatic_lapse_rate(s[i], t[i], p[i]) * (1000.0 - p[i]);
    const double alone = seawater_density(s[i], theta, 1000.0);
    EXPECT_EQ(pair[static_cast<std::size_t>(i)], alone) << "level " << i;
  }
  EXPECT_LT(pair[0], pair[1]);
}

}  // namespace
}  // namespace profsnd
