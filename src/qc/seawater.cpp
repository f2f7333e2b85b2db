// EOS-80 and its companions in the UNESCO 1983 algorithms (Fofonoff and
// Millard): the one-atmosphere density and the secant bulk modulus of
// Millero and others, the lapse rate of Bryden (1973) integrated by
// Fofonoff's fourth-order Runge-Kutta step for potential temperature, and
// the freezing point of Millero (1978).
#include "qc/seawater.h"

#include <cmath>

namespace profsnd {

namespace {

// Each formula is written once for one water (double) and for two side by
// side (Pair): every lane of a Pair goes through the same IEEE operations as
// a double, so the two give the same values bit for bit.
typedef double Pair __attribute__((vector_size(16)));

double root_of(double s) { return std::sqrt(s); }
Pair root_of(Pair s) { return Pair{std::sqrt(s[0]), std::sqrt(s[1])}; }

// The density of seawater at one standard atmosphere (pressure 0); root is
// the square root of the salinity.
template <typename V>
V density_at_surface(V s, V t, V root) {
  const V water =
      999.842594 + t * (6.793952e-2 + t * (-9.095290e-3 + t * (1.001685e-4 + t * (-1.120083e-6 + t * 6.536332e-9))));
  return water + s * (0.824493 + t * (-4.0899e-3 + t * (7.6438e-5 + t * (-8.2467e-7 + t * 5.3875e-9)))) +
         s * root * (-5.72466e-3 + t * (1.0227e-4 + t * -1.6546e-6)) + 4.8314e-4 * s * s;
}

// The secant bulk modulus at p bars.
template <typename V>
V bulk_modulus(V s, V t, V p, V root) {
  const V kw = 19652.21 + t * (148.4206 + t * (-2.327105 + t * (1.360477e-2 + t * -5.155288e-5)));
  const V aw = 3.239908 + t * (1.43713e-3 + t * (1.16092e-4 + t * -5.77905e-7));
  const V bw = 8.50935e-5 + t * (-6.12293e-6 + t * 5.2787e-8);
  const V k0 = kw + s * (54.6746 + t * (-0.603459 + t * (1.09987e-2 + t * -6.1670e-5))) +
               s * root * (7.944e-2 + t * (1.6483e-2 + t * -5.3009e-4));
  const V a = aw + s * (2.2838e-3 + t * (-1.0981e-5 + t * -1.6078e-6)) + 1.91075e-4 * s * root;
  const V b = bw + s * (-9.9348e-7 + t * (2.0816e-8 + t * 9.1697e-10));
  return k0 + p * (a + p * b);
}

template <typename V>
V density(V s, V t, V pressure) {
  const V p = pressure / 10.0;  // bars
  const V root = root_of(s);
  return density_at_surface(s, t, root) / (1.0 - p / bulk_modulus(s, t, p, root));
}

template <typename V>
V lapse_rate(V s, V t, V p) {
  const V ds = s - 35.0;
  return (((-2.1687e-16 * t + 1.8676e-14) * t - 4.6206e-13) * p +
          ((2.7759e-12 * t - 1.1351e-10) * ds + ((-5.4481e-14 * t + 8.733e-12) * t - 6.7795e-10) * t +
           1.8741e-8)) *
             p +
         (-4.2393e-8 * t + 1.8932e-6) * ds + ((6.6228e-10 * t - 6.836e-8) * t + 8.5258e-6) * t + 3.5803e-5;
}

}  // namespace

double secant_bulk_modulus(double s, double t, double pressure) {
  return bulk_modulus(s, t, pressure / 10.0, root_of(s));
}

double seawater_density(double s, double t, double pressure) { return density(s, t, pressure); }

double adiabatic_lapse_rate(double s, double t, double p) { return lapse_rate(s, t, p); }

std::array<double, 2> densities_brought_to(const std::array<double, 2>& s, const std::array<double, 2>& t68,
                                           const std::array<double, 2>& p, double reference_pressure) {
  const Pair sv{s[0], s[1]}, tv{t68[0], t68[1]}, pv{p[0], p[1]};
  const Pair theta = tv + lapse_rate(sv, tv, pv) * (reference_pressure - pv);
  const Pair rho = density(sv, theta, Pair{reference_pressure, reference_pressure});
  return {rho[0], rho[1]};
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
  return density_at_surface(s, potential_temperature(s, t, p), root_of(s)) - 1000.0;
}

double freezing_point(double s, double pressure) {
  return (-0.0575 + 1.710523e-3 * std::sqrt(s) - 2.154996e-4 * s) * s - 7.53e-4 * pressure;
}

}  // namespace profsnd
