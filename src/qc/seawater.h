// The seawater arithmetic of the quality-control tests and the picture's
// panels, on the scale the program's practical salinity belongs to: the
// International Equation of State of Seawater 1980 (EOS-80), the adiabatic
// lapse rate, potential temperature and the freezing point, as UNESCO's
// technical papers in marine science 44 (1983) give them. Temperatures are
// IPTS-68 (t68_from_t90 turns ITS-90 into it), salinities practical
// salinity, pressures sea pressure in decibars.
// It lives in qc/, below the readers, because the quality-control checks
// need it; practical salinity and depth from pressure stay in profile/.
#pragma once

#include <array>

namespace profsnd {

// ITS-90 temperatures as the 1968 scale of these algorithms (and of the
// Practical Salinity Scale 1978) wants them.
inline double t68_from_t90(double t90) { return 1.00024 * t90; }

// Density of seawater in kg/m^3.
double seawater_density(double salinity, double t68, double pressure);
// The secant bulk modulus K(S, t, p) in bars, of which the density follows.
double secant_bulk_modulus(double salinity, double t68, double pressure);

// The adiabatic lapse rate in degrees Celsius per decibar.
double adiabatic_lapse_rate(double salinity, double t68, double pressure);
// The temperature a parcel at pressure would have, brought adiabatically to
// reference_pressure.
double potential_temperature(double salinity, double t68, double pressure,
                             double reference_pressure = 0.0);
// The densities at reference_pressure of two waters, each brought there
// adiabatically from its own pressure p by one step of the lapse rate (exact
// enough over the distance between neighbouring levels). Both are computed
// side by side, each the same bit for bit as it would be alone.
std::array<double, 2> densities_brought_to(const std::array<double, 2>& salinity,
                                           const std::array<double, 2>& t68, const std::array<double, 2>& p,
                                           double reference_pressure);
// Potential density anomaly sigma-theta: the density at the surface of the
// parcel brought there adiabatically, less 1000 kg/m^3.
double sigma_theta(double salinity, double t68, double pressure);

// The freezing point of seawater in degrees Celsius.
double freezing_point(double salinity, double pressure);

}  // namespace profsnd
