// Significant-level selection: the worked profiles, the capacity and its
// escalation, the rejection, and the corridor property on random profiles.
#include "qc/inflection_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TestRun;

struct Level {
  float depth, temperature, salinity;
};

// The profile counts its levels from 1, so levels[0] becomes level 1. Tolerances are left alone: a
// test that needs other values than the header's own sets them itself.
void fill(Run& run, const std::vector<Level>& levels) {
  run.header.level_count = static_cast<std::int16_t>(levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    int l = static_cast<int>(i) + 1;
    run.profile.depth(l) = levels[i].depth;
    run.profile.temperature(l) = levels[i].temperature;
    run.profile.salinity(l) = levels[i].salinity;
  }
}

// Levels at 1 m, 2 m, ... with values from the two functions of the level.
std::vector<Level> levels_of(int n, const std::function<float(int)>& t,
                             const std::function<float(int)>& s) {
  // The level number is also the depth in metres, so a change per level is equally a slope per
  // metre.
  std::vector<Level> v;
  for (int i = 1; i <= n; ++i) v.push_back({static_cast<float>(i), t(i), s(i)});
  return v;
}

// The point table is filled from slot 1, so slot 0 is skipped.
std::vector<int> selected(const StationHeader& h) {
  return std::vector<int>(h.point_level.begin() + 1, h.point_level.begin() + 1 + h.point_count);
}
// Entry k belongs to the stretch that begins at entry k of selected. The last entry begins no
// stretch and stays 0.
std::vector<int> marks(const StationHeader& h) {
  return std::vector<int>(h.point_kind.begin() + 1, h.point_kind.begin() + 1 + h.point_count);
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

const char kPause[] = "Pause - Please enter a blank line (to continue) or a DOS command.\n";

// Level 2 opens the stretch from level 1 and nothing follows it, so the walk hands back its base
// and the pass closes with the last level as the second point.
TEST(InflectionPoints, TwoLevelsAreBothSelectedWithoutMarks) {
  TestRun t("\n");
  fill(t.run, {{2.0f, 25.43f, 35.12f}, {1000.0f, 4.05f, 34.91f}});
  select_inflection_points(t.run, kMaxPoints);
  EXPECT_EQ(selected(t.run.header), (std::vector<int>{1, 2}));
  EXPECT_EQ(marks(t.run.header), (std::vector<int>{0, 0}));
  // The record is written with a leading blank that the transcript doesn't show; the three blanks
  // here come from the count's width of 4.
  EXPECT_EQ(t.transcript(), std::string("   2 input levels reduced to  2 points.\n") + kPause);
}

// An empty points list stands for every level being selected, and the kinds are then not compared.
struct ShapeCase {
  const char* name;
  int levels;
  std::function<float(int)> temperature, salinity;
  std::vector<int> points, kinds;
};

TEST(InflectionPoints, WorkedShapes) {
  // In the temperature bend, the flat levels narrow the corridor from level 1 until level 6 sets
  // both bounds, 0.01 / 5 = 0.002 either way. Level 7 has slope -1 / 6, below the lower bound, so
  // the stretch ends at level 6 with mark 1; from there the line is straight to level 11. When
  // both variables bend, the marks add up to 3. In the zigzag, level 2 puts the lower bound at
  // 0.0005 and level 3 has slope 0, so each stretch ends one level on.
  const std::vector<ShapeCase> cases = {
      {"both straight", 300, [](int i) { return 20.0f - 0.05f * static_cast<float>(i); },
       [](int i) { return 34.0f + 0.002f * static_cast<float>(i); }, {1, 300}, {0, 0}},
      {"temperature bends at level 6", 11,
       [](int i) { return i <= 6 ? 20.0f : 20.0f - static_cast<float>(i - 6); },
       [](int) { return 35.0f; }, {1, 6, 11}, {1, 0, 0}},
      {"salinity bends at level 6", 11, [](int) { return 10.0f; },
       [](int i) { return i <= 6 ? 35.0f : 35.0f + 0.5f * static_cast<float>(i - 6); }, {1, 6, 11},
       {2, 0, 0}},
      {"both bend at level 6", 11,
       [](int i) { return i <= 6 ? 20.0f : 20.0f - static_cast<float>(i - 6); },
       [](int i) { return i <= 6 ? 35.0f : 35.0f - 0.5f * static_cast<float>(i - 6); },
       {1, 6, 11}, {3, 0, 0}},
      {"exactly 25 levels needed", 25, [](int i) { return i % 2 ? 0.0f : 0.0105f; },
       [](int) { return 35.0f; }, std::vector<int>(), std::vector<int>()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun t("\n");
    fill(t.run, levels_of(c.levels, c.temperature, c.salinity));
    select_inflection_points(t.run, kMaxPoints);
    if (c.points.empty()) {
      std::vector<int> all;
      for (int i = 1; i <= c.levels; ++i) all.push_back(i);
      EXPECT_EQ(selected(t.run.header), all);
    } else {
      EXPECT_EQ(selected(t.run.header), c.points);
      EXPECT_EQ(marks(t.run.header), c.kinds);
    }
    // The 25-level zigzag uses 24 bases and the last level, which just fits the table, so no case
    // here may raise a tolerance.
    EXPECT_EQ(count_of(t.transcript(), "Increasing tolerances"), 0);
    EXPECT_FLOAT_EQ(t.run.header.temp_tolerance, 0.01f);
  }
}

TEST(InflectionPoints, TwentySixLevelsEscalateOnceAndKeepOnlyTheFinalMarks) {
  TestRun t("\n");
  // A zigzag a little wider than the temperature tolerance needs every level.
  fill(t.run, levels_of(26, [](int i) { return i % 2 ? 0.0f : 0.0105f; },
                        [](int) { return 35.0f; }));
  // The first pass needs a 25th base and gives up. At a tolerance of 0.011 the lower bound after
  // level 2 is -0.0005, so slope 0 at level 3 stays inside and one stretch reaches level 26.
  select_inflection_points(t.run, kMaxPoints);
  const StationHeader& h = t.run.header;
  // Two decimals hide the increase: 0.011 and 0.044 are shown as 0.01 and 0.04.
  EXPECT_EQ(t.transcript(), std::string("Increasing tolerances 10% to:  0.01  0.04\n"
                                        "  26 input levels reduced to  2 points.\n") +
                                kPause);
  EXPECT_FLOAT_EQ(h.temp_tolerance, 0.01f * 1.1f);
  EXPECT_FLOAT_EQ(h.salt_tolerance, 0.04f * 1.1f);
  EXPECT_EQ(selected(h), (std::vector<int>{1, 26}));
  EXPECT_EQ(marks(h), (std::vector<int>{0, 0}));
  // Marks of the discarded pass are gone from the whole table.
  for (int k = 1; k <= kMaxPoints; ++k) EXPECT_EQ(h.point_kind[static_cast<std::size_t>(k)], 0);
}

TEST(InflectionPoints, TheFortyNinthEscalationRejectsTheDrop) {
  TestRun t("\n");
  // A swing of 20 degrees is far wider than a tolerance of 4, so each pass still needs all 60
  // levels.
  fill(t.run, levels_of(60, [](int i) { return i % 2 ? 0.0f : 20.0f; },
                        [](int) { return 35.0f; }));
  select_inflection_points(t.run, kMaxPoints);
  const StationHeader& h = t.run.header;
  std::string out = t.transcript();
  // After 48 increases salinity stands at 0.04 * 1.1^48 = 3.88. The next gives 4.27 and is refused
  // before its message is written.
  EXPECT_EQ(count_of(out, "Increasing tolerances 10% to:"), 48);
  EXPECT_NE(out.find("Increasing tolerances 10% to:  0.97  3.88\n"
                     "Maximum tolerance of 4.0 reached.\n"
                     "Too many SPIKES.  Edit input file or try another drop.\n"),
            std::string::npos);
  EXPECT_EQ(out.find("input levels reduced"), std::string::npos);
  EXPECT_EQ(count_of(out, "Pause - Please"), 1);
  // A count of 1 marks a rejected drop, since a finished selection has at least two points.
  EXPECT_EQ(h.point_count, 1);
  // The tolerances keep the values that caused the rejection; they are not set back to where they
  // started.
  EXPECT_NEAR(h.temp_tolerance, 1.067, 0.001);
  EXPECT_NEAR(h.salt_tolerance, 4.27, 0.01);
  EXPECT_EQ(t.run.refusal_reason, "too many spikes: a tolerance past 4.0");
}

TEST(InflectionPoints, TemperatureToleranceNearTheTopRejectsWithoutEscalating) {
  TestRun t("\n");
  // 3.7 * 1.1 = 4.07 is past the maximum at the first increase. Temperature is raised and tested
  // first, so salinity stays at 0.04 and no increase is announced.
  t.run.header.temp_tolerance = 3.7f;
  t.run.header.salt_tolerance = 0.04f;
  fill(t.run, levels_of(60, [](int i) { return i % 2 ? 0.0f : 20.0f; },
                        [](int) { return 35.0f; }));
  select_inflection_points(t.run, kMaxPoints);
  EXPECT_EQ(t.transcript(), std::string("Maximum tolerance of 4.0 reached.\n"
                                        "Too many SPIKES.  Edit input file or try another drop.\n") +
                                kPause);
  EXPECT_FLOAT_EQ(t.run.header.temp_tolerance, 3.7f * 1.1f);
  EXPECT_FLOAT_EQ(t.run.header.salt_tolerance, 0.04f);
  EXPECT_EQ(t.run.header.point_count, 1);
}

TEST(InflectionPoints, TemperatureOnlyCastIgnoresTheSalinityColumn) {
  TestRun t("\n");
  // Has to be set before the selection, which reads it once to decide whether one or two variables
  // are walked.
  t.run.temperature_only = true;
  // Whatever an earlier cast left in the salinity column must not count.
  fill(t.run, levels_of(100, [](int i) { return 20.0f - 0.1f * static_cast<float>(i); },
                        [](int i) { return i % 2 ? 30.0f : 36.0f; }));
  select_inflection_points(t.run, kMaxPoints);
  // The temperature falls evenly, so one stretch covers the cast. The salinity swing between 30
  // and 36 would otherwise end a stretch at nearly every level.
  EXPECT_EQ(selected(t.run.header), (std::vector<int>{1, 100}));
  EXPECT_EQ(marks(t.run.header), (std::vector<int>{0, 0}));
  EXPECT_FLOAT_EQ(t.run.header.temp_tolerance, 0.01f);
}

TEST(InflectionPoints, PauseAnswerRunsAsCommand) {
  TestRun t("dir\n");
  fill(t.run, {{2.0f, 25.43f, 35.12f}, {1000.0f, 4.05f, 34.91f}});
  select_inflection_points(t.run, kMaxPoints);
  // The selection is complete by the time it pauses, and the text typed there goes to the shell as
  // it stands.
  EXPECT_EQ(t.shell.commands, (std::vector<std::string>{"dir"}));
}

// On random profiles: the first and last level are selected in depth order,
// and every level between two selected ones lies within the final tolerance
// of the straight line between them, for both variables.
TEST(InflectionPoints, SelectedLevelsKeepEveryLevelInsideTheTolerance) {
  // A fixed seed makes a failing trial come back under the same number when the test is run again.
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    // At least two levels: the first 200 trials stay near 60 at most, and the later ones go up to
    // about 3000.
    int n = 2 + static_cast<int>(unit(rng) * (trial < 200 ? 60.0f : 3000.0f));
    // Multiplying two draws favours small values, so many profiles are smooth and a few are rough.
    float roughness = 0.001f + unit(rng) * unit(rng) * 0.5f;
    std::vector<Level> v;
    float z = 1.0f + unit(rng) * 5.0f, temp = 25.0f, salt = 35.0f;
    for (int i = 0; i < n; ++i) {
      v.push_back({z, temp, salt});
      // The step is at least 0.1 m, so depths strictly increase and the line below never divides
      // by zero.
      z += 0.1f + unit(rng) * 3.0f;
      // Subtracting 0.6 makes the temperature drift downwards on average, while salinity wanders
      // evenly and less widely.
      temp += (unit(rng) - 0.6f) * roughness;
      salt += (unit(rng) - 0.5f) * roughness * 0.3f;
    }
    TestRun t("\n");
    t.run.header.temp_tolerance = 0.005f + unit(rng) * 0.05f;
    t.run.header.salt_tolerance = 0.01f + unit(rng) * 0.1f;
    fill(t.run, v);
    select_inflection_points(t.run, kMaxPoints);
    const StationHeader& h = t.run.header;
    // A rejected drop has no complete selection to check.
    if (h.point_count == 1) continue;  // rejected
    ASSERT_GE(h.point_count, 2);
    ASSERT_LE(h.point_count, kMaxPoints);
    auto pts = selected(h);
    EXPECT_EQ(pts.front(), 1);
    EXPECT_EQ(pts.back(), n);
    EXPECT_EQ(marks(h).back(), 0);
    // Read after the selection, so these are the raised tolerances when the pass had to be
    // repeated.
    const double tol[2] = {h.temp_tolerance, h.salt_tolerance};
    for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
      int p = pts[k], q = pts[k + 1];
      ASSERT_LT(p, q);
      for (int var = 0; var < 2; ++var) {
        // Values come from the generated levels rather than from the run, and level l sits at
        // index l - 1.
        auto x = [&](int l) {
          const Level& e = v[static_cast<std::size_t>(l - 1)];
          return static_cast<double>(var == 0 ? e.temperature : e.salinity);
        };
        auto zz = [&](int l) { return static_cast<double>(v[static_cast<std::size_t>(l - 1)].depth); };
        // The two selected levels lie on the line by construction, so only those strictly between
        // them are tested.
        for (int j = p + 1; j < q; ++j) {
          // Interpolates by depth, not by level number: 20 at 1 m and 18 at 5 m give 19 at 3 m.
          double line = x(p) + (x(q) - x(p)) * (zz(j) - zz(p)) / (zz(q) - zz(p));
          // The selection works in 32-bit floats and this check in doubles, so a small relative
          // and absolute margin absorbs the rounding.
          ASSERT_LE(std::fabs(x(j) - line), tol[var] * 1.001 + 1e-5)
              << "variable " << var << " level " << j << " between " << p << " and " << q;
        }
      }
    }
  }
}

}  // namespace
}  // namespace profsnd
