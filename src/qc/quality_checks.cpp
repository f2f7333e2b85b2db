// The GTSPP real-time tests, one pass per test over the kept levels. Each
// test is switched off by its name in qc-tests-off. The density inversion
// takes each pair of neighbouring levels to the pressure between them; the
// pressure of a level is taken as its depth in metres, which differs by
// about 1% and moves the density of neighbours by far less than the
// threshold.
#include "qc/quality_checks.h"

#include <algorithm>
#include <cmath>

#include "qc/seawater.h"

namespace profsnd {

namespace {

// The flags as code table 0 33 050 gives them: 4 for an impossible value
// (out of scale, vertical instability, a constant profile), 3 for a spike
// or a gradient.
constexpr QcTestName kTestNames[kQcTestCount] = {
    {QcTest::global_range, "global-range", "outside the global range", kFlagBad},
    {QcTest::regional_range, "regional-range", "outside the regional range", kFlagBad},
    {QcTest::profile_envelope, "profile-envelope", "outside the profile envelope", kFlagBad},
    {QcTest::spike, "spike", "standing out as a spike", kFlagProbablyBad},
    {QcTest::top_bottom_spike, "top-bottom-spike", "standing out as a spike at the end of the cast",
     kFlagProbablyBad},
    {QcTest::gradient, "gradient", "on too steep a gradient", kFlagProbablyBad},
    {QcTest::density_inversion, "density-inversion", "under a density inversion", kFlagBad},
    {QcTest::constant_profile, "constant-profile", "in a constant profile", kFlagBad},
    {QcTest::freezing_point, "freezing-point", "below the freezing point", kFlagBad},
    {QcTest::position_at_sea, "position-at-sea", "on land", kFlagProbablyBad},
};

// The flags of one variable with the test that set each.
struct Column {
  std::vector<std::uint8_t>& flag;
  std::vector<QcTest>& test;
  // A failing level keeps the worst flag; of equal flags, the first test.
  void fail(std::size_t i, QcTest t) {
    const std::uint8_t f = qc_test_name(t).flag;
    if (f > flag[i]) {
      flag[i] = f;
      test[i] = t;
    }
  }
};

bool outside(float v, float lo, float hi) { return !(v >= lo && v <= hi); }

// Whether a point lies inside a polygon (even-odd rule).
bool inside(const RegionalRange& r, double lon, double lat) {
  bool in = false;
  for (int i = 0, j = r.corner_count - 1; i < r.corner_count; j = i++) {
    const double xi = r.corners[i][0], yi = r.corners[i][1];
    const double xj = r.corners[j][0], yj = r.corners[j][1];
    if ((yi > lat) != (yj > lat) && lon < (xj - xi) * (lat - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

void range_tests(std::span<const float> v, std::span<const float> depth, Column c, bool temperature,
                 const QcCast& cast, const QcSettings& s, const QcThresholds& th) {
  const std::size_t n = v.size();
  if (!s.off.off(QcTest::global_range)) {
    const float lo = temperature ? th.temp_min : th.salt_min;
    const float hi = temperature ? th.temp_max : th.salt_max;
    for (std::size_t i = 0; i < n; ++i)
      if (outside(v[i], lo, hi)) c.fail(i, QcTest::global_range);
  }
  if (!s.off.off(QcTest::regional_range)) {
    for (const RegionalRange& r : th.regions) {
      if (!inside(r, cast.longitude, cast.latitude)) continue;
      const float lo = temperature ? r.temp_min : r.salt_min;
      const float hi = temperature ? r.temp_max : r.salt_max;
      for (std::size_t i = 0; i < n; ++i)
        if (outside(v[i], lo, hi)) c.fail(i, QcTest::regional_range);
    }
  }
  if (!s.off.off(QcTest::profile_envelope)) {
    // The band of the level before is where the search starts: the levels
    // come deeper and deeper, so it is mostly the band of this one too.
    const auto& bands = th.envelope;
    std::size_t band = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const float z = depth[i];
      if (!(z > bands[band].above_depth && z <= bands[band].to_depth)) {
        band = 0;
        while (band < bands.size() && !(z > bands[band].above_depth && z <= bands[band].to_depth)) ++band;
        if (band == bands.size()) {
          band = 0;
          continue;  // in no band
        }
      }
      const EnvelopeBand& b = bands[band];
      if (outside(v[i], temperature ? b.temp_min : b.salt_min, temperature ? b.temp_max : b.salt_max))
        c.fail(i, QcTest::profile_envelope);
    }
  }
}

void shape_tests(std::span<const float> v, Column c, float spike, float gradient, const QcSettings& s) {
  const std::size_t n = v.size();
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const float off_middle = std::fabs(v[i] - (v[i - 1] + v[i + 1]) / 2);
    if (!s.off.off(QcTest::spike) && off_middle - std::fabs((v[i + 1] - v[i - 1]) / 2) > spike)
      c.fail(i, QcTest::spike);
    if (!s.off.off(QcTest::gradient) && off_middle > gradient) c.fail(i, QcTest::gradient);
  }
  // An end level that steps away from its neighbour, and from the line
  // through its two neighbours too: a cast of a few levels far apart steps
  // by more than a spike from one to the next, and a spike next to the end
  // bends the line.
  auto end_spike = [&](float end, float next, float after) {
    return std::fabs(end - next) > spike && std::fabs(end - (2 * next - after)) > spike;
  };
  if (!s.off.off(QcTest::top_bottom_spike) && n >= 3) {
    if (end_spike(v[0], v[1], v[2])) c.fail(0, QcTest::top_bottom_spike);
    if (end_spike(v[n - 1], v[n - 2], v[n - 3])) c.fail(n - 1, QcTest::top_bottom_spike);
  }
  if (!s.off.off(QcTest::constant_profile) && n >= 3 &&
      std::all_of(v.begin(), v.end(), [&](float x) { return x == v[0]; })) {
    for (std::size_t i = 0; i < n; ++i) c.fail(i, QcTest::constant_profile);
  }
}

void density_tests(const QcCast& cast, Column t, Column s, const QcSettings& set, const QcThresholds& th) {
  const std::size_t n = cast.depth.size();
  if (!set.off.off(QcTest::density_inversion)) {
    for (std::size_t i = 1; i < n; ++i) {
      const double p_up = cast.depth[i - 1], p_down = cast.depth[i];
      const double mid = (p_up + p_down) / 2;
      const auto [up, down] =
          densities_brought_to({cast.salinity[i - 1], cast.salinity[i]},
                               {t68_from_t90(cast.temperature[i - 1]), t68_from_t90(cast.temperature[i])},
                               {p_up, p_down}, mid);
      if (up - down > th.density_inversion) {
        t.fail(i, QcTest::density_inversion);
        s.fail(i, QcTest::density_inversion);
      }
    }
  }
  if (!set.off.off(QcTest::freezing_point)) {
    for (std::size_t i = 0; i < n; ++i)
      if (cast.temperature[i] < freezing_point(cast.salinity[i], cast.depth[i]))
        t.fail(i, QcTest::freezing_point);
  }
}

// The level tests that look at a variable, for the flag of a level that
// passed them all.
bool any_level_test_on(const QcSettings& s, bool salinity) {
  for (const QcTestName& t : kTestNames) {
    if (t.test == QcTest::position_at_sea) continue;
    if (salinity && t.test == QcTest::freezing_point) continue;
    if (!s.off.off(t.test)) return true;
  }
  return false;
}

}  // namespace

std::span<const QcTestName> qc_test_names() { return kTestNames; }

const QcTestName& qc_test_name(QcTest test) { return kTestNames[static_cast<int>(test) - 1]; }

std::optional<QcTest> qc_test_of(std::string_view name) {
  for (const QcTestName& t : kTestNames)
    if (t.name == name) return t.test;
  return std::nullopt;
}

std::optional<QcTestsOff> parse_qc_tests_off(std::string_view text, std::string& reason) {
  QcTestsOff off;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    std::string_view word = text.substr(0, comma);
    while (!word.empty() && blank(word.front())) word.remove_prefix(1);
    while (!word.empty() && blank(word.back())) word.remove_suffix(1);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (word.empty() || word == "none") continue;
    const std::optional<QcTest> t = qc_test_of(word);
    if (!t) {
      reason = "no test is named \"" + std::string(word) + "\"";
      return std::nullopt;
    }
    off.set(*t);
  }
  return off;
}

QcResult run_quality_checks(const QcCast& cast, const QcSettings& settings, const QcThresholds& th) {
  const std::size_t n = cast.depth.size();
  QcResult r;
  r.flags.temperature.assign(n, any_level_test_on(settings, false) ? kFlagGood : kFlagUnqualified);
  r.temperature_test.assign(n, QcTest::none);
  const bool with_salinity = !cast.temperature_only;
  r.flags.salinity.assign(n, with_salinity && any_level_test_on(settings, true) ? kFlagGood : kFlagUnqualified);
  r.salinity_test.assign(n, QcTest::none);
  Column t{r.flags.temperature, r.temperature_test};
  Column s{r.flags.salinity, r.salinity_test};

  range_tests(cast.temperature, cast.depth, t, true, cast, settings, th);
  shape_tests(cast.temperature, t, th.temp_spike, th.temp_gradient, settings);
  if (with_salinity) {
    range_tests(cast.salinity, cast.depth, s, false, cast, settings, th);
    shape_tests(cast.salinity, s, th.salt_spike, th.salt_gradient, settings);
    density_tests(cast, t, s, settings, th);
  }

  if (!settings.off.off(QcTest::position_at_sea) && cast.position.evaluated) {
    r.inland_km = cast.position.inland_km;
    if (cast.position.inland_km > settings.land_km) {
      r.flags.position = qc_test_name(QcTest::position_at_sea).flag;
      r.position_test = QcTest::position_at_sea;
    } else {
      r.flags.position = kFlagGood;
    }
  }
  return r;
}

}  // namespace profsnd
