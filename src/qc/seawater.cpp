// EOS-80 and its companions in the UNESCO 1983 algorithms (Fofonoff and
// Millard): the one-atmosphere density and the secant bulk modulus of
// Millero and others, the lapse rate of Bryden (1973) integrated by
// Fofonoff's fourth-order Runge-Kutta step for potential temperature, and
// the freezing point of Millero (1978).
#include "qc/seawater.h"

#include <cmath>

namespace profsnd {

namespace {

// The density of seawater at one standard atmosphere (pressure 0).
double density_at_surface(double s, double t) {
  const double water =
      999.842594 + t * (6.793952e-2 + t * (-9.095290e-3 + t * (1.001685e-4 + t * (-1.120083e-6 + t * 6.536332e-9))));
  const double root = std::sqrt(s);
  return water + s * (0.824493 + t * (-4.0899e-3 + t * (7.6438e-5 + t * (-8.2467e-7 + t * 5.3875e-9)))) +
         s * root * (-5.72466e-3 + t * (1.0227e-4 + t * -1.6546e-6)) + 4.8314e-4 * s * s;
}

}  // namespace

double secant_bulk_modulus(double s, double t, double pressure) {
  const double p = pressure / 10.0;  // bars
  const double root = std::sqrt(s);
  const double kw = 19652.21 + t * (148.4206 + t * (-2.327105 + t * (1.360477e-2 + t * -5.155288e-5)));
  const double aw = 3.239908 + t * (1.43713e-3 + t * (1.16092e-4 + t * -5.77905e-7));
  const double bw = 8.50935e-5 + t * (-6.12293e-6 + t * 5.2787e-8);
  const double k0 = kw + s * (54.6746 + t * (-0.603459 + t * (1.09987e-2 + t * -6.1670e-5))) +
                    s * root * (7.944e-2 + t * (1.6483e-2 + t * -5.3009e-4));
  const double a = aw + s * (2.2838e-3 + t * (-1.0981e-5 + t * -1.6078e-6)) + 1.91075e-4 * s * root;
  const double b = bw + s * (-9.9348e-7 + t * (2.0816e-8 + t * 9.1697e-10));
  return k0 + p * (a + p * b);
}

double seawater_density(double s, double t, double pressure) {
  const double p = pressure / 10.0;
  return density_at_surface(s, t) / (1.0 - p / secant_bulk_modulus(s, t, pressure));
}

double adiabatic_lapse_rate(double s, double t, double p) {
  const double ds = s - 35.0;
  return (((-2.1687e-16 * t + 1.8676e-14) * t - 4.6206e-13) * p +
          ((2.7759e-12 * t - 1.1351e-10) * ds + ((-5.4481e-14 * t + 8.733e-12) * t - 6.7795e-10) * t +
           1.8741e-8)) *
             p +
         (-4.2393e-8 * t + 1.8932e-6) * ds + ((6.6228e-10 * t - 6.836e-8) * t + 8.5258e-6) * t + 3.5803e-5;
}

double potential_temperature(double s, double t, double p, double reference_pressure) {
  const double h = reference_pressure - p;
  double xk = h * adiabatic_lapse_rate(s, t, p);
  t += 0.5 * xk;
  double q = xk;
  p += 0.5 * h;
  xk = h * adiabatic_lapse_rate(s, t, p);
  t += 0.29289322 * (xk - q);
  q = 0.58578644 * xk + 0.121320344 * q;
  xk = h * adiabatic_lapse_rate(s, t, p);
  t += 1.707106781 * (xk - q);
  q = 3.414213562 * xk - 4.121320344 * q;
  p += 0.5 * h;
  xk = h * adiabatic_lapse_rate(s, t, p);
  return t + (xk - 2.0 * q) / 6.0;
}

double sigma_theta(double s, double t, double p) {
  return density_at_surface(s, potential_temperature(s, t, p)) - 1000.0;
}

double freezing_point(double s, double pressure) {
  return (-0.0575 + 1.710523e-3 * std::sqrt(s) - 2.154996e-4 * s) * s - 7.53e-4 * pressure;
}

}  // namespace profsnd
