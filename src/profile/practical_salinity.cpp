// The Practical Salinity Scale 1978 (UNESCO technical papers in marine
// science 44, 1983): the ratio at the measured pressure is brought back to
// atmospheric pressure (Rp) and divided by the ratio of standard sea water at
// the measured temperature (rt), and the polynomial in the square root of
// that ratio gives the salinity.
#include "profile/practical_salinity.h"

#include <cmath>

namespace profsnd {

namespace {

// rt: conductivity ratio of standard sea water (S = 35) at t, 0 dbar.
double standard_ratio(double t) {
  return 0.6766097 + t * (2.00564e-2 + t * (1.104259e-4 + t * (-6.9698e-7 + t * 1.0031e-9)));
}

// Rp: the pressure correction of the ratio.
double pressure_ratio(double ratio, double t, double p) {
  const double e = p * (2.070e-5 + p * (-6.370e-10 + p * 3.989e-15));
  const double d = 1.0 + t * (3.426e-2 + t * 4.464e-4) + (4.215e-1 - 3.107e-3 * t) * ratio;
  return 1.0 + e / d;
}

}  // namespace

double salinity_from_ratio(double ratio, double t68, double pressure) {
  if (!(ratio > 0.0)) return 0.0;
  const double rt = ratio / (pressure_ratio(ratio, t68, pressure) * standard_ratio(t68));
  if (!(rt > 0.0)) return 0.0;
  const double x = std::sqrt(rt);
  const double dt = t68 - 15.0;
  const double s = 0.0080 + x * (-0.1692 + x * (25.3851 + x * (14.0941 + x * (-7.0261 + x * 2.7081))));
  const double ds = dt / (1.0 + 0.0162 * dt) *
                    (0.0005 + x * (-0.0056 + x * (-0.0066 + x * (-0.0375 + x * (0.0636 + x * -0.0144)))));
  const double salinity = s + ds;
  return std::isfinite(salinity) ? salinity : 0.0;
}

double practical_salinity(double conductivity_ms_cm, double t68, double pressure) {
  return salinity_from_ratio(conductivity_ms_cm / kStandardConductivity, t68, pressure);
}

}  // namespace profsnd
