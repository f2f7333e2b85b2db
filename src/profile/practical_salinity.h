// Practical salinity from conductivity, temperature and pressure: the
// Practical Salinity Scale 1978 in the UNESCO 1983 algorithms.
#pragma once

#include "qc/seawater.h"  // t68_from_t90

namespace profsnd {

// Conductivity of sea water of practical salinity 35 at 15 degrees (IPTS-68)
// and atmospheric pressure, in mS/cm: the conductivity ratio's reference.
inline constexpr double kStandardConductivity = 42.914;

// Practical salinity from the conductivity ratio R = C / C(35, 15, 0), the
// temperature in degrees Celsius on the IPTS-68 scale and the sea pressure in
// decibars. A ratio of zero or below (a sensor out of the water) gives 0.
double salinity_from_ratio(double ratio, double t68, double pressure);

// The same from a conductivity in mS/cm.
double practical_salinity(double conductivity_ms_cm, double t68, double pressure);

}  // namespace profsnd
