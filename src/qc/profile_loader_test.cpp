#include "qc/profile_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TempDir;
using testing::TestRun;

constexpr const char* kFixed = "(1x,f6.0,2(1x,f5.2))";

// One fixed-column data line: depth, temperature, salinity.
std::string row(double depth, double temp, double salt) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " %6.1f %5.2f %5.2f\n", depth, temp, salt);
  return buf;
}

struct Loaded {
  TempDir dir;
  TestRun t{"\n"};
  std::string transcript;
};

// Loads the data lines with the run's limits (changed by setup first).
void load(Loaded& l, const std::string& data, const char* spec = kFixed, bool temperature_only = false,
          bool metric = true) {
  l.dir.write("cast.txt", data);
  ASSERT_EQ(l.t.run.data_file.open(l.dir.file("cast.txt")), 0);
  load_profile_data(l.t.run, temperature_only, spec, metric);
  l.transcript = l.t.transcript();
}

TEST(ProfileLoader, KeepsGoodLevelsAndRecordsTheExtremes) {
  Loaded l;
  load(l, row(2, 20, 35) + row(4, 19, 35.2) + row(10, 16, 35.5));
  const profsnd::Run& r = l.t.run;
  EXPECT_EQ(r.header.level_count, 3);
  EXPECT_EQ(r.header.status, 0);
  EXPECT_FLOAT_EQ(r.actuals[kMinDepth], 2);
  EXPECT_FLOAT_EQ(r.actuals[kMaxDepth], 10);
  EXPECT_FLOAT_EQ(r.actuals[kMinTemp], 16);
  EXPECT_FLOAT_EQ(r.actuals[kMaxTemp], 20);
  EXPECT_FLOAT_EQ(r.actuals[kMinTempGrad], -0.5f);
  EXPECT_FLOAT_EQ(r.actuals[kMaxTempGrad], -0.5f);
  EXPECT_NEAR(r.actuals[kMinSaltGrad], 0.05f, 1e-6);
  EXPECT_NEAR(r.actuals[kMaxSaltGrad], 0.1f, 1e-6);
  EXPECT_FALSE(r.data_file.is_open());
  EXPECT_EQ(l.transcript,
            "Read    3 depths. Max=     10.00\n"
            "Pause - Please enter a blank line (to continue) or a DOS command.\n");
}

TEST(ProfileLoader, EachCutEndsTheReadWithItsMessage) {
  struct Case {
    std::string data;
    int kept;
    const char* message;
  } cases[] = {
      {row(2, 20, 35) + row(5, 20, 35) + row(5, 20, 35) + row(9, 20, 35), 2,
       "Cut depth order 3 5.0 5.0"},
      {row(2, 20, 35) + row(1000, 5, 35) + row(1100.5, 5, 35) + row(1200, 5, 35), 2,
       "Cut max depth 1100.5 1100.0"},
      {row(2, 20, 35) + row(3, 35, 35), 1, "Cut min/max temp limit -2.0 35.0 34.0"},
      {row(2, 20, 35) + row(3, 20, 31.5), 1, "Cut min/max salt limit 32.0 31.5 37.0"},
      {row(2, 20, 35) + row(3, 22, 35), 1, "Cut min/max temp grad -2.0 2.0 1.5"},
      {row(2, 20, 35) + row(2.2, 20, 36), 1, "Cut min/max salt grad -3.0 5.0 3.0"},
  };
  for (const auto& c : cases) {
    Loaded l;
    load(l, c.data);
    EXPECT_EQ(l.t.run.header.level_count, c.kept) << c.message;
    EXPECT_NE(l.transcript.find(std::string(c.message) + "\n"), std::string::npos)
        << l.transcript;
  }
}

TEST(ProfileLoader, ExtremesOfTheCutLevelCountForTheTestsItPassed) {
  Loaded l;
  load(l, row(2, 20, 35) + row(3, 22, 35));  // cut by the temperature gradient
  EXPECT_FLOAT_EQ(l.t.run.actuals[kMaxDepth], 3);
  EXPECT_FLOAT_EQ(l.t.run.actuals[kMaxTemp], 22);
  EXPECT_FLOAT_EQ(l.t.run.actuals[kMaxTempGrad], -99999);
}

TEST(ProfileLoader, ShallowLevelsAreSkippedAndEqualLimitsSwitchTestsOff) {
  Loaded l;
  load(l, row(0.5, 20, 35) + row(1.5, 20, 35) + row(2, 20, 35) + row(3, 20, 35));
  EXPECT_EQ(l.t.run.header.level_count, 2);
  EXPECT_FLOAT_EQ(l.t.run.profile.depth(1), 2.0f);

  Loaded off;
  off.t.run.limits.value.fill(0.0f);
  load(off, row(0.5, 40, 50) + row(1.5, -5, 10) + row(1.5, 0, 0));
  EXPECT_EQ(off.t.run.header.level_count, 2);  // only the depth order still cuts
  EXPECT_FLOAT_EQ(off.t.run.actuals[kMaxTemp], 40);

  Loaded edge;
  load(edge, row(2, 34.0, 35) + row(3, 34.0, 37.0));
  EXPECT_EQ(edge.t.run.header.level_count, 2);  // a value equal to a limit passes
}

TEST(ProfileLoader, BlankLinesOfFixedColumnsReadAsDepthZero) {
  Loaded l;
  load(l, "\n" + row(2, 20, 35) + "\n" + row(3, 20, 35));
  EXPECT_EQ(l.t.run.header.level_count, 1);
  EXPECT_NE(l.transcript.find("Cut depth order 2 0.0 2.0"), std::string::npos);
}

TEST(ProfileLoader, StopsAtFiveThousandLevels) {
  std::string data;
  for (int i = 0; i < 5001; ++i) data += row(2 + i * 0.2, 10, 35);
  Loaded l;
  l.t.run.limits[kMaxDepth] = 2000;
  l.t.run.header.input_name = "CAST.TXT";
  load(l, data);
  EXPECT_EQ(l.t.run.header.level_count, 5000);
  EXPECT_NE(l.transcript.find("*** Truncated at 5000 depths: CAST.TXT"), std::string::npos);

  std::string exact;
  for (int i = 0; i < 5000; ++i) exact += row(2 + i * 0.2, 10, 35);
  Loaded e;
  e.t.run.limits[kMaxDepth] = 2000;
  load(e, exact);
  EXPECT_EQ(e.t.run.header.level_count, 5000);
  EXPECT_NE(e.transcript.find("Truncated at 5000 depths"), std::string::npos);
}

TEST(ProfileLoader, DelimitedFieldsOneImpliedDecimalAndSigns) {
  Loaded l;
  load(l,
       "Depth,Temp,Cond,Salt\n"
       "   2.00, 23.696,49.830,33.252,1529.68,\n"
       "  300,-15,1,345,\n"
       "\n",
       ",");
  const profsnd::Run& r = l.t.run;
  ASSERT_EQ(r.header.level_count, 2);
  EXPECT_FLOAT_EQ(r.profile.temperature(1), 23.696f);
  EXPECT_FLOAT_EQ(r.profile.salinity(1), 33.252f);
  EXPECT_FLOAT_EQ(r.profile.depth(2), 30.0f);  // 300 with one implied decimal
  EXPECT_FLOAT_EQ(r.profile.temperature(2), -1.5f);
  EXPECT_FLOAT_EQ(r.profile.salinity(2), 34.5f);
}

TEST(ProfileLoader, BlankAndTabSeparatedTemperatureOnlyInFeetAndFahrenheit) {
  Loaded l;
  l.t.run.profile.salinity(1) = 33.0f;  // left from an earlier cast
  l.t.run.limits[kMinTemp] = l.t.run.limits[kMaxTemp] = 0;  // 50 F is above 34
  load(l, "\t100.0\t50.0\t1500.0\n\t200.0\t49.0\t1499.0\n", " \t", true, false);
  const profsnd::Run& r = l.t.run;
  ASSERT_EQ(r.header.level_count, 2);
  EXPECT_NEAR(r.profile.depth(1), 30.48f, 1e-4);
  EXPECT_NEAR(r.profile.temperature(1), 10.0f, 1e-4);
  EXPECT_EQ(r.profile.salinity(1), 0.0f);
  EXPECT_TRUE(r.temperature_only);
  EXPECT_FLOAT_EQ(r.actuals[kMinSalt], 99999);
  EXPECT_FLOAT_EQ(r.actuals[kMaxSaltGrad], -99999);
  EXPECT_FLOAT_EQ(r.actuals[kMaxDepth], 200);  // the tests ran on the values as read
}

TEST(ProfileLoader, OtherFieldPositionsForDelimitedLines) {
  Loaded l;
  l.dir.write("c.txt", "0.1\t900\t2.5\t12.0\t31.0\t35.0\n0.2\t901\t3.5\t11.9\t31.0\t35.1\n");
  ASSERT_EQ(l.t.run.data_file.open(l.dir.file("c.txt")), 0);
  load_profile_data(l.t.run, false, "\t", true, FieldColumns{3, 4, 6});
  ASSERT_EQ(l.t.run.header.level_count, 2);
  EXPECT_FLOAT_EQ(l.t.run.profile.depth(1), 2.5f);
  EXPECT_FLOAT_EQ(l.t.run.profile.salinity(2), 35.1f);
}

TEST(ProfileLoader, NoLevelsLeavesTheSentinelsAndFails) {
  Loaded l;
  load(l, "");
  EXPECT_EQ(l.t.run.header.level_count, 0);
  EXPECT_EQ(l.t.run.header.status, 1);
  EXPECT_FLOAT_EQ(l.t.run.actuals[kMinDepth], 99999);
  EXPECT_EQ(l.transcript,
            "Read    0 depths.\n"
            "Pause - Please enter a blank line (to continue) or a DOS command.\n");
}

// Bins made before the loader meet the same cuts and the same 5000-level
// limit as the lines of a file.
TEST(ProfileLoader, BinsAreLoadedLikeLevelsOfAFile) {
  std::vector<LevelValues> bins;
  for (int p = 0; p <= 5002; ++p) bins.push_back(LevelValues{static_cast<float>(p), 10.0f, 35.0f});
  {
    TestRun t("\n");
    t.run.limits.value.fill(0.0f);
    t.run.header.input_name = "RAW.CNV";
    load_profile_bins(t.run, false, bins);
    EXPECT_EQ(t.run.header.level_count, 5000);
    EXPECT_EQ(t.run.header.status, 0);
    EXPECT_NE(t.transcript().find("*** Truncated at 5000 depths: RAW.CNV"), std::string::npos);
  }
  {
    TestRun t("\n");
    bins[4].temperature = 40.0f;
    load_profile_bins(t.run, false, bins);
    EXPECT_EQ(t.run.header.level_count, 2);  // 0 and 1 dbar above the minimum depth
    EXPECT_NE(t.transcript().find("Cut min/max temp limit -2.0 40.0 34.0"), std::string::npos)
        << t.transcript();
  }
}

}  // namespace
}  // namespace profsnd
