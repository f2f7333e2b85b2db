#include "qc/quality_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace profsnd {
namespace {

using Level = std::array<float, 3>;  // depth, temperature, salinity

struct Flagged {
  int level;  // counted from 1
  char variable;  // 'T' or 'S'
  std::uint8_t flag;
  QcTest test;
};

struct Case {
  const char* name;
  std::vector<Level> levels;
  bool temperature_only;
  std::vector<Flagged> flagged;  // every other level is good
  double latitude = 0, longitude = -30;  // the open Atlantic
  const char* off = "";
};

QcResult check(const Case& c) {
  std::vector<float> d, t, s;
  for (const Level& l : c.levels) {
    d.push_back(l[0]);
    t.push_back(l[1]);
    s.push_back(l[2]);
  }
  std::string reason;
  QcSettings settings;
  settings.off = *parse_qc_tests_off(c.off, reason);
  return run_quality_checks(QcCast{d, t, s, c.temperature_only, c.latitude, c.longitude, {}}, settings);
}

// Small casts whose flags follow by hand from the tests' rules and the
// thresholds of the table.
TEST(QualityChecks, EachTestFlagsWhatItsRuleSays) {
  const Case cases[] = {
      // |12.1 - 10| - |10 - 10| / 2 = 2.1 > 2.0
      {"spike of 2.1", {{10, 10, 0}, {20, 10, 0}, {30, 12.1f, 0}, {40, 10, 0}, {50, 10, 0}}, true,
       {{3, 'T', 3, QcTest::spike}}},
      {"spike of 1.9", {{10, 10, 0}, {20, 10, 0}, {30, 11.9f, 0}, {40, 10, 0}, {50, 10, 0}}, true, {}},
      // A spike of salinity too (0.32 - 0.01 > 0.3), and the warm spike lies on
      // water lighter than the level above: an inversion, the worse flag.
      {"salinity spike and the inversion of a warm spike",
       {{10, 10, 35.0f}, {20, 10, 35.01f}, {30, 12.1f, 35.34f}, {40, 10, 35.03f}, {50, 10, 35.04f}}, false,
       {{3, 'T', 4, QcTest::density_inversion}, {3, 'S', 4, QcTest::density_inversion}}},
      // 12.1 against the line through 10 and 10.1 (9.9): 2.2 off.
      {"top spike", {{10, 12.1f, 0}, {20, 10, 0}, {30, 10.1f, 0}, {40, 10.2f, 0}}, true,
       {{1, 'T', 3, QcTest::top_bottom_spike}}},
      {"bottom spike", {{10, 10, 0}, {20, 10.1f, 0}, {30, 10.2f, 0}, {40, 7.9f, 0}}, true,
       {{4, 'T', 3, QcTest::top_bottom_spike}}},
      // |0 - (0.4 + 21) / 2| = 10.7 and |21 - (0 + 20) / 2| = 11 exceed 10;
      // as spikes they are 0.4 and 1.
      {"gradient", {{10, 0.5f, 0}, {20, 0.4f, 0}, {30, 0, 0}, {40, 21, 0}, {50, 20, 0}, {60, 20.5f, 0}},
       true, {{3, 'T', 3, QcTest::gradient}, {4, 'T', 3, QcTest::gradient}}},
      // 28 degrees is inside the band to 300 m (29) and outside the band
      // below it (27); 20 inside the band to 1100 m, outside below (18).
      {"profile envelope at 300 m", {{299.5f, 28, 0}, {300, 28.01f, 0}, {300.5f, 28.02f, 0}, {301, 28.03f, 0}},
       true, {{3, 'T', 4, QcTest::profile_envelope}, {4, 'T', 4, QcTest::profile_envelope}}},
      {"profile envelope at 1100 m",
       {{1099.5f, 20, 0}, {1100, 20.01f, 0}, {1100.5f, 20.02f, 0}, {1101, 20.03f, 0}}, true,
       {{3, 'T', 4, QcTest::profile_envelope}, {4, 'T', 4, QcTest::profile_envelope}}},
      {"global range before the envelope and the top spike",
       {{10, 40.5f, 0}, {20, 30, 0}, {30, 29.9f, 0}, {40, 29.8f, 0}, {50, 29.7f, 0}}, true,
       {{1, 'T', 4, QcTest::global_range}}},
      // Colder than -2 is outside the envelope down to 1100 m already.
      {"global range's minimum", {{10, -2.4f, 0}, {20, -2.45f, 0}, {30, -2.6f, 0}}, true,
       {{3, 'T', 4, QcTest::global_range}}, 0, -30, "profile-envelope"},
      // The Red Sea is never colder than 21.7 degrees; the same cast in the
      // Arabian Sea is good.
      {"Red Sea", {{10, 22.0f, 0}, {20, 21.9f, 0}, {30, 21.5f, 0}}, true,
       {{3, 'T', 4, QcTest::regional_range}}, 20, 38},
      {"Arabian Sea", {{10, 22.0f, 0}, {20, 21.9f, 0}, {30, 21.5f, 0}}, true, {}, 20, 60},
      {"Mediterranean", {{10, 12.0f, 38.0f}, {20, 11.0f, 38.1f}, {30, 9.5f, 38.2f}}, false,
       {{3, 'T', 4, QcTest::regional_range}}, 38, 18},
      {"constant profile", {{10, 15, 0}, {20, 15, 0}, {30, 15, 0}}, true,
       {{1, 'T', 4, QcTest::constant_profile},
        {2, 'T', 4, QcTest::constant_profile},
        {3, 'T', 4, QcTest::constant_profile}}},
      {"two equal levels are no constant profile", {{10, 15, 0}, {20, 15, 0}}, true, {}},
      // At salinity 35 and 1 dbar sea water freezes at -1.923 degrees.
      {"freezing point", {{1, -1.95f, 35.0f}, {2, -1.90f, 35.01f}, {3, -1.85f, 35.02f}}, false,
       {{1, 'T', 4, QcTest::freezing_point}}},
      // At 10 degrees a salinity 0.052 lower is 0.04 kg/m3 lighter; 0.025
      // lower is 0.02 lighter, within the 0.03 the test allows.
      {"density inversion of 0.04", {{10, 10, 35.0f}, {11, 10, 34.948f}}, false,
       {{2, 'T', 4, QcTest::density_inversion}, {2, 'S', 4, QcTest::density_inversion}}},
      {"density inversion of 0.02", {{10, 10, 35.0f}, {11, 10, 34.975f}}, false, {}},
      {"tests switched off", {{10, 10, 0}, {20, 10, 0}, {30, 12.1f, 0}, {40, 10, 0}, {50, 10, 0}}, true, {},
       0, -30, "spike, gradient"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QcResult r = check(c);
    ASSERT_EQ(r.flags.temperature.size(), c.levels.size());
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
      for (char v : {'T', 'S'}) {
        std::uint8_t flag = v == 'S' && c.temperature_only ? 0 : 1;
        QcTest test = QcTest::none;
        for (const Flagged& f : c.flagged) {
          if (f.level == static_cast<int>(i) + 1 && f.variable == v) {
            flag = f.flag;
            test = f.test;
          }
        }
        const auto& flags = v == 'T' ? r.flags.temperature : r.flags.salinity;
        const auto& tests = v == 'T' ? r.temperature_test : r.salinity_test;
        EXPECT_EQ(flags[i], flag) << v << " at level " << i + 1;
        EXPECT_EQ(tests[i], test) << v << " at level " << i + 1;
      }
    }
  }
}

TEST(QualityChecks, ThePositionIsFlaggedOnlyFartherInlandThanTheSetting) {
  const std::vector<float> d = {10, 20}, t = {10, 9.9f}, s = {35, 35.01f};
  auto position_flag = [&](PositionAtSea at, const char* off = "") {
    std::string reason;
    QcSettings settings;
    settings.off = *parse_qc_tests_off(off, reason);
    return run_quality_checks(QcCast{d, t, s, false, 0, 0, at}, settings);
  };
  EXPECT_EQ(position_flag({true, 0}).flags.position, 1);
  EXPECT_EQ(position_flag({true, 1.5}).flags.position, 1);
  const QcResult inland = position_flag({true, 12});
  EXPECT_EQ(inland.flags.position, 3);
  EXPECT_EQ(inland.position_test, QcTest::position_at_sea);
  EXPECT_EQ(inland.inland_km, 12);
  EXPECT_EQ(position_flag({false, 0}).flags.position, 0);  // no coastline
  EXPECT_EQ(position_flag({true, 12}, "position-at-sea").flags.position, 0);
}

TEST(QualityChecks, EveryTestOffLeavesTheLevelsUnqualified) {
  std::string list;
  for (const QcTestName& t : qc_test_names()) list += std::string(t.name) + ",";
  std::string reason;
  QcSettings settings;
  settings.off = *parse_qc_tests_off(list, reason);
  const std::vector<float> d = {10, 20}, t = {10, 45}, s = {35, 50};
  const QcResult r = run_quality_checks(QcCast{d, t, s, false, 0, 0, {true, 50}}, settings);
  EXPECT_EQ(r.flags.temperature, (std::vector<std::uint8_t>{0, 0}));
  EXPECT_EQ(r.flags.salinity, (std::vector<std::uint8_t>{0, 0}));
  EXPECT_EQ(r.flags.position, 0);
}

TEST(QualityChecks, TheTestsOffSettingNamesWhatIsWrong) {
  std::string reason;
  EXPECT_TRUE(parse_qc_tests_off("none", reason));
  EXPECT_TRUE(parse_qc_tests_off(" spike ,density-inversion", reason));
  EXPECT_FALSE(parse_qc_tests_off("spike,spikes", reason));
  EXPECT_EQ(reason, "no test is named \"spikes\"");
}

// The man page prints the table: each test with its name and flag.
TEST(QualityChecks, TheManPageNamesEveryTestWithItsFlag) {
  std::ifstream in(std::string(PROFSND_SOURCE_DIR) + "/docs/profsnd.1");
  std::stringstream page;
  page << in.rdbuf();
  for (const QcTestName& t : qc_test_names()) {
    std::string name;
    for (char c : t.name) name += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.str().find(".BR " + name + " \" (" + std::to_string(t.flag)), std::string::npos) << t.name;
  }
}

}  // namespace
}  // namespace profsnd
