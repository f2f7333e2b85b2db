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

}  // namespace
}  // namespace profsnd
