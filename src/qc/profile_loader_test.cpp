#include "qc/profile_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TempDir;
using testing::TestRun;

// Must match the widths that row prints: one skipped column, six for the depth, then twice a
// skipped column and five for a value. The written decimal point overrides the f6.0, so " 1100.5"
// is read as 1100.5.
constexpr const char* kFixed = "(1x,f6.0,2(1x,f5.2))";

// One fixed-column data line: depth, temperature, salinity.
std::string row(double depth, double temp, double salt) {
  char buf[64];
  // The widths are minimums for snprintf: a depth of 10000 or more would take seven columns and
  // push the later fields out of the places kFixed reads.
  std::snprintf(buf, sizeof buf, " %6.1f %5.2f %5.2f\n", depth, temp, salt);
  return buf;
}

// Blank- and tab-separated rows as an XCTD writes them: depth, temperature,
// conductivity, salinity.
std::string tab_row(double depth, double temp, double salt) {
  char buf[80];
  // The constant 40.00 takes the third place so that salinity is the fourth field, as the default
  // FieldColumns expect. The leading tab does not count as an empty first field.
  std::snprintf(buf, sizeof buf, "\t%.4f\t%.3f\t40.00\t%.3f\n", depth, temp, salt);
  return buf;
}

std::string tab_rows(int count, double spacing) {
  std::string data;
  // Starts at exactly 2 m, which the minimum depth of 2.0 lets pass, and cools slowly enough to
  // stay clear of the cuts: at 0.05 m spacing the gradient is -0.02 per metre, and after 20003
  // rows the temperature is still about 0 C at 1002.1 m.
  for (int i = 0; i < count; ++i) data += tab_row(2 + i * spacing, 20 - i * 0.001, 35);
  return data;
}

// Members are destroyed in reverse order, so the run is gone before the directory that holds its
// data file. The blank line given to TestRun is what the pause at the end of a load asks for.
struct Loaded {
  TempDir dir;
  TestRun t{"\n"};
  std::string transcript;
};

// Loads the data lines with the run's limits (changed by setup first).
void load(Loaded& l, const std::string& data, const char* spec = kFixed, bool temperature_only = false,
          bool metric = true) {
  l.dir.write("cast.txt", data);
  // A failed ASSERT returns from load only, not from the test that called it; the transcript then
  // stays empty and the test goes on to its own checks.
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
  // Both steps cool by 0.5 per metre: (19 - 20) / (4 - 2) and (16 - 19) / (10 - 4), so minimum and
  // maximum agree. Salinity rises by 0.2 over 2 m and then 0.3 over 6 m, giving 0.1 and 0.05.
  EXPECT_FLOAT_EQ(r.actuals[kMinTempGrad], -0.5f);
  EXPECT_FLOAT_EQ(r.actuals[kMaxTempGrad], -0.5f);
  EXPECT_NEAR(r.actuals[kMinSaltGrad], 0.05f, 1e-6);
  EXPECT_NEAR(r.actuals[kMaxSaltGrad], 0.1f, 1e-6);
  EXPECT_FALSE(r.data_file.is_open());
  EXPECT_EQ(l.transcript,
            "Read    3 depths. Max=     10.00\n"
            "Pause - Please enter a blank line (to continue) or a DOS command.\n");
}

// Each case ends in one cut, and its message shows the value between or beside its limits. An
// equal depth already breaks the order. Limits are tested before gradients: 35 C one metre below
// 20 C is also a gradient of 15, yet the message names the temperature limit.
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
    // The newline added to the message makes the match run to the end of the record, so a value
    // with further digits would not pass.
    EXPECT_NE(l.transcript.find(std::string(c.message) + "\n"), std::string::npos)
        << l.transcript;
  }
}

// What the operator reads after a cut: where it fell, what the file holds
// beyond it, whether only that level is out of line, and the dialog row and
// setting that change it; a read left with fewer than two levels says what
// stopped it, and that is the pass's reason for no report.
TEST(ProfileLoader, CutRecordsTellWhereTheCutFellAndWhatChangesIt) {
  // An XBT's descent: 0.65 m between levels, 0.01 C cooler at each.
  auto descent = [](int from, int count, double depth, double temp) {
    std::string data;
    for (int i = 0; i < count; ++i)
      data += tab_row(depth + (from + i) * 0.65, temp - (from + i) * 0.01, 35);
    return data;
  };
  struct Case {
    const char* what;
    std::string data;
    int kept;
    std::vector<std::string> records;  // from the cut record to the read record
    const char* refusal;
  } cases[] = {
      {"wire break: the temperature falls away and stays there",
       descent(0, 126, 2.0, 20.0) + tab_row(83.90, 4.0, 35) + tab_row(84.55, 4.0, 35) +
           tab_row(85.20, 4.0, 35),
       126,
       {"Cut min/max temp grad -2.0 -22.6923 1.5",
        "Cut at 83.9 m; the file ends at 85.2 m, 3 levels left unread.",
        "To keep more levels, change \"Min temp grad/meter\" (min-temp-gradient).",
        "Read  126 depths. Max=     83.25"},
       ""},
      {"spike: one level of 8.57 C between 11.88 and 11.32",
       tab_row(383.76, 11.88, 35) + tab_row(383.93, 11.88, 35) + tab_row(384.10, 8.57, 35) +
           tab_row(384.27, 11.32, 35) + tab_row(384.44, 11.30, 35),
       2,
       {"Cut min/max temp grad -2.0 -19.4691 1.5",
        "Cut at 384.1 m; the file ends at 384.44 m, 3 levels left unread.",
        "A single level out of line; change \"Min temp grad/meter\" (min-temp-gradient).",
        "Read    2 depths. Max=    383.93"},
       ""},
      {"gradient just over its limit between levels 0.17 m apart",
       tab_row(10.00, 20.0, 35) + tab_row(10.17, 20.0, 35) + tab_row(10.34, 20.256, 35) +
           tab_row(10.51, 20.3, 35),
       2,
       {"Cut min/max temp grad -2.0 1.50588 1.5",
        "Cut at 10.34 m; the file ends at 10.51 m, 2 levels left unread.",
        "A single level out of line; change \"Max temp grad/meter\" (max-temp-gradient).",
        "Read    2 depths. Max=     10.17"},
       ""},
      {"fresh water at the first level",
       tab_row(2.1, 3.2, 30.37) + tab_row(2.2, 3.2, 30.5) + tab_row(199.0, 1.0, 34.9),
       0,
       {"Cut min/max salt limit 32.0 30.37 37.0",
        "Cut at 2.1 m; the file ends at 199.0 m, 3 levels left unread.",
        "To keep more levels, change \"Minimum salinity\" (min-salinity).",
        "Fewer than two levels: cut by Minimum salinity 32.0 at 2.1 m (30.4).",
        "Read    0 depths."},
       "cut by Minimum salinity 32.0 at 2.1 m (30.4)"},
      {"fresh water a little under the limit, the file's digits long",
       tab_row(2.0551, 3.2, 31.96) + tab_row(2.2, 3.2, 30.5) + tab_row(199.0, 1.0, 34.9),
       0,
       {"Cut min/max salt limit 32.0 31.96 37.0",
        "Cut at 2.0551 m; the file ends at 199.0 m, 3 levels left unread.",
        "To keep more levels, change \"Minimum salinity\" (min-salinity).",
        "Fewer than two levels: cut by Minimum salinity 32.0 at 2.1 m (31.96).",
        "Read    0 depths."},
       "cut by Minimum salinity 32.0 at 2.1 m (31.96)"},
      {"a probe reading 35.50 C to the end",
       tab_row(491.10, 12.0, 35) + tab_row(491.70, 35.5, 35) + tab_row(492.30, 35.5, 35),
       1,
       {"Cut min/max temp limit -2.0 35.5 34.0",
        "Cut at 491.7 m; the file ends at 492.3 m, 2 levels left unread.",
        "To keep more levels, change \"Maximum temperature\" (max-temperature).",
        "Fewer than two levels: cut by Maximum temperature 34.0 at 491.7 m (35.5).",
        "Read    1 depths. Max=    491.10"},
       "cut by Maximum temperature 34.0 at 491.7 m (35.5)"},
      {"one level out of depth order",
       tab_row(5.0, 20, 35) + tab_row(6.0, 20, 35) + tab_row(5.5, 20, 35) + tab_row(7.0, 20, 35),
       2,
       {"Cut depth order 3 5.5 6.0", "Cut at 5.5 m; the file ends at 7.0 m, 2 levels left unread.",
        "A single level out of line (a spike, not the end of the cast).",
        "Read    2 depths. Max=      6.00"},
       ""},
      {"a cast that goes on down below the cut and comes back up",
       tab_row(490.50, 12.0, 35) + tab_row(491.10, 12.0, 35) + tab_row(491.70, 35.5, 35) +
           tab_row(760.40, 35.5, 35) + tab_row(275.10, 35.5, 35),
       2,
       {"Cut min/max temp limit -2.0 35.5 34.0",
        "Cut at 491.7 m; the file ends at 275.1 m, 3 levels left unread.",
        "The file reaches 760.4 m and comes back up from there.",
        "To keep more levels, change \"Maximum temperature\" (max-temperature).",
        "Read    2 depths. Max=    491.10"},
       ""},
      {"deeper than the maximum depth at the last level",
       tab_row(1000.0, 4, 35) + tab_row(1100.0, 4, 35) + tab_row(1100.2, 4, 35),
       2,
       {"Cut max depth 1100.2 1100.0", "Cut at 1100.2 m, the last level of the file.",
        "To keep more levels, change \"Maximum depth\" (max-depth).",
        "Read    2 depths. Max=   1100.00"},
       ""},
      {"every level above the minimum depth",
       tab_row(0.5, 20, 35) + tab_row(1.94, 20, 35),
       0,
       {"Fewer than two levels: all levels above Minimum depth 2.0 (deepest 1.9 m).",
        "Read    0 depths."},
       "all levels above Minimum depth 2.0 (deepest 1.9 m)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded l;
    load(l, c.data, " \t");
    EXPECT_EQ(l.t.run.header.level_count, c.kept);
    std::string expected;
    for (const auto& r : c.records) {
      expected += r + "\n";
      EXPECT_LE(r.size(), 79u) << r;
    }
    EXPECT_NE(l.transcript.find(expected), std::string::npos) << l.transcript;
    EXPECT_EQ(l.t.run.refusal_reason, c.refusal);
  }
}

// The picture of the cast marks where a cut ended the read; a read to the
// end of the file leaves nothing to mark, also after a pass that was cut.
TEST(ProfileLoader, KeepsWhereACutEndedTheRead) {
  Loaded l;
  load(l, tab_row(2.0, 20, 35) + tab_row(3.0, 20, 35) + tab_row(4.0, 35.5, 35) + tab_row(5.0, 35.5, 35) +
              tab_row(6.0, 35.5, 35),
       " \t");
  const ReadEnd& end = l.t.run.read_end;
  EXPECT_TRUE(end.cut);
  EXPECT_EQ(end.depth, 4.0f);
  EXPECT_EQ(end.file_end, 6.0f);
  EXPECT_EQ(end.unread, 3);
  EXPECT_EQ(end.what, "Maximum temperature 34.0");
  // The picture's label names the limit and the value met.
  EXPECT_EQ(end.limit, kMaxTemp);
  EXPECT_EQ(end.limit_value, 34.0f);
  EXPECT_EQ(end.value, 35.5f);
  // The levels left out, for the plot and the picture to show greyed.
  EXPECT_EQ(end.rest_depth, (std::vector<float>{4, 5, 6}));
  EXPECT_EQ(end.rest_temperature, (std::vector<float>{35.5f, 35.5f, 35.5f}));
  EXPECT_EQ(end.rest_salinity, (std::vector<float>{35, 35, 35}));
  EXPECT_EQ(end.deepest, 6.0f);

  Loaded order;
  load(order, tab_row(2.0, 20, 35) + tab_row(3.0, 20, 35) + tab_row(2.5, 20, 35), " \t");
  EXPECT_EQ(order.t.run.read_end.what, "the depth order");
  EXPECT_EQ(order.t.run.read_end.depth, 2.5f);
  EXPECT_EQ(order.t.run.read_end.limit, -1);
  // A file that comes back up ends shallower than it went.
  EXPECT_EQ(order.t.run.read_end.deepest, 3.0f);

  // A depth limit names its unit: a pressure cast's cut is drawn in metres.
  Loaded deep;
  deep.t.run.header.vertical_code = 'D';
  deep.t.run.limits[kMaxDepth] = 2.5f;
  load(deep, tab_row(2.0, 20, 35) + tab_row(3.0, 20, 35) + tab_row(4.0, 20, 35), " \t");
  EXPECT_EQ(deep.t.run.read_end.what, "Maximum depth 2.5 dbar");

  Loaded whole;
  whole.t.run.read_end = end;  // a pass before that was cut
  load(whole, tab_row(2.0, 20, 35) + tab_row(3.0, 20, 35), " \t");
  EXPECT_FALSE(whole.t.run.read_end.cut);
  EXPECT_TRUE(whole.t.run.read_end.rest_depth.empty());

  Loaded t;
  load(t, tab_rows(kMaxLevels + 3, 0.05), " \t");
  EXPECT_TRUE(t.t.run.read_end.cut);
  EXPECT_EQ(t.t.run.read_end.what, "the 20000-level limit");
  EXPECT_NEAR(t.t.run.read_end.depth, 1002.0f, 0.001f);
  EXPECT_NEAR(t.t.run.read_end.file_end, 1002.1f, 0.001f);
  EXPECT_EQ(t.t.run.read_end.unread, 3);
  EXPECT_EQ(t.t.run.read_end.rest_depth.size(), 3u);
}

TEST(ProfileLoader, ExtremesOfTheCutLevelCountForTheTestsItPassed) {
  Loaded l;
  load(l, row(2, 20, 35) + row(3, 22, 35));  // cut by the temperature gradient
  EXPECT_FLOAT_EQ(l.t.run.actuals[kMaxDepth], 3);
  EXPECT_FLOAT_EQ(l.t.run.actuals[kMaxTemp], 22);
  // Depth and temperature are recorded once the level has passed its limits, but a gradient only
  // once it has passed its own test. The 2.0 per metre that caused the cut is therefore missing
  // and the maximum keeps its starting value of -99999.
  EXPECT_FLOAT_EQ(l.t.run.actuals[kMaxTempGrad], -99999);
}

TEST(ProfileLoader, ShallowLevelsAreSkippedAndEqualLimitsSwitchTestsOff) {
  Loaded l;
  load(l, row(0.5, 20, 35) + row(1.5, 20, 35) + row(2, 20, 35) + row(3, 20, 35));
  EXPECT_EQ(l.t.run.header.level_count, 2);
  // Levels count from 1. Those at 0.5 and 1.5 m take no place in the profile and do not end the
  // read, and the one at exactly 2 m is kept.
  EXPECT_FLOAT_EQ(l.t.run.profile.depth(1), 2.0f);

  Loaded off;
  // Zero everywhere makes the lower and upper limit of each pair equal. The drop from 40 to -5 C
  // within a metre then passes, and the read ends only at the repeated depth of 1.5 m.
  off.t.run.limits.value.fill(0.0f);
  load(off, row(0.5, 40, 50) + row(1.5, -5, 10) + row(1.5, 0, 0));
  EXPECT_EQ(off.t.run.header.level_count, 2);  // only the depth order still cuts
  EXPECT_FLOAT_EQ(off.t.run.actuals[kMaxTemp], 40);

  Loaded edge;
  load(edge, row(2, 34.0, 35) + row(3, 34.0, 37.0));
  EXPECT_EQ(edge.t.run.header.level_count, 2);  // a value equal to a limit passes
}

// The first blank line has no level before it, so its depth of 0 is merely skipped as too shallow.
// The second follows a kept level at 2 m and breaks the depth order, which shows that the order is
// tested before the minimum depth.
TEST(ProfileLoader, BlankLinesOfFixedColumnsReadAsDepthZero) {
  Loaded l;
  load(l, "\n" + row(2, 20, 35) + "\n" + row(3, 20, 35));
  EXPECT_EQ(l.t.run.header.level_count, 1);
  EXPECT_NE(l.transcript.find("Cut depth order 2 0.0 2.0"), std::string::npos);
}

TEST(ProfileLoader, ReadsAnXctdCastOfThousandsOfLevelsWhole) {
  Loaded l;
  load(l, tab_rows(7618, 0.1313), " \t");
  ASSERT_EQ(l.t.run.header.level_count, 7618);
  EXPECT_NEAR(l.t.run.profile.depth(7618), 2 + 7617 * 0.1313, 1e-3);
  EXPECT_EQ(l.transcript.find("Truncated"), std::string::npos);
  EXPECT_NE(l.transcript.find("Read 7618 depths. Max=   1002.11\n"), std::string::npos)
      << l.transcript;
}

// The truncation record stays at the profile's capacity, written when the
// last slot is filled whether or not more follows; what follows is told.
TEST(ProfileLoader, StopsAtTwentyThousandLevels) {
  Loaded l;
  l.t.run.header.input_name = "CAST.TXT";
  load(l, tab_rows(kMaxLevels + 1, 0.05), " \t");
  EXPECT_EQ(l.t.run.header.level_count, 20000);
  EXPECT_EQ(l.t.run.header.status, 0);
  EXPECT_NE(l.transcript.find("*** Truncated at 20000 depths: CAST.TXT"), std::string::npos);
  EXPECT_NE(l.transcript.find("The file goes on to 1002.0 m, 1 level left unread.\n"
                              "Read 20000 depths. Max=   1001.95\n"),
            std::string::npos)
      << l.transcript;

  // Past the limit the file goes deeper and comes back up: both are told.
  Loaded u;
  load(u, tab_rows(kMaxLevels, 0.05) + tab_row(1500.0, 4, 35) + tab_row(300.0, 4, 35), " \t");
  EXPECT_NE(u.transcript.find("The file ends at 300.0 m, 2 levels left unread.\n"
                              "The file reaches 1500.0 m and comes back up from there.\n"),
            std::string::npos)
      << u.transcript;

  Loaded e;
  load(e, tab_rows(kMaxLevels, 0.05), " \t");
  EXPECT_EQ(e.t.run.header.level_count, 20000);
  EXPECT_NE(e.transcript.find("Truncated at 20000 depths"), std::string::npos);
  EXPECT_EQ(e.transcript.find("The file goes on"), std::string::npos);
}

// The heading and the blank line are passed over here, while a blank line in fixed columns counts
// as a level at depth 0. A number with a decimal point is taken as written; one without has its
// last digit as the decimal, so -15 is -1.5 and 345 is 34.5.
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
  load(l, "\t100.0\t50.0\t1500.0\n\t200.0\t49.0\t1499.0\n", " \t", true, false);
  const profsnd::Run& r = l.t.run;
  ASSERT_EQ(r.header.level_count, 2);
  EXPECT_NEAR(r.profile.depth(1), 30.48f, 1e-4);
  EXPECT_NEAR(r.profile.temperature(1), 10.0f, 1e-4);
  // A load of temperature only must clear the salinity of the levels it fills, or the 33.0 of the
  // earlier cast would pass for data of this one. The salinity extremes keep their starting
  // values.
  EXPECT_EQ(r.profile.salinity(1), 0.0f);
  EXPECT_TRUE(r.temperature_only);
  EXPECT_FLOAT_EQ(r.actuals[kMinSalt], 99999);
  EXPECT_FLOAT_EQ(r.actuals[kMaxSaltGrad], -99999);
  // The limits and the extremes are in metres and degrees Celsius: 50 F
  // passes the maximum of 34 C.
  EXPECT_NEAR(r.actuals[kMaxDepth], 60.96f, 1e-4);
  EXPECT_NEAR(r.actuals[kMaxTemp], 10.0f, 1e-4);
  EXPECT_NEAR(r.actuals[kMinTempGrad], -0.5555556f / 30.48f, 1e-6);
}

// An English cast near freezing: 20 F is -6.67 C, below the minimum of -2 C,
// and 5 ft is 1.52 m, above the minimum depth of 2 m. The cut shows the
// values in the dialog's units.
TEST(ProfileLoader, EnglishValuesAreTestedInTheLimitsUnits) {
  Loaded l;
  load(l, "\t5.0\t29.0\t1500.0\n\t10.0\t29.0\t1500.0\n\t20.0\t20.0\t1500.0\n", " \t", true, false);
  EXPECT_EQ(l.t.run.header.level_count, 1);
  EXPECT_NEAR(l.t.run.profile.depth(1), 3.048f, 1e-5);
  // 29 F is -1.67 C and passes. The step to 20 F at 20 ft (6.096 m) is about -1.64 C per metre,
  // within the gradient limit, so only the temperature limit can end this read.
  EXPECT_NE(
      l.transcript.find("Cut min/max temp limit -2.0 -6.66667 34.0\n"
                        "Cut at 6.096 m, the last level of the file.\n"
                        "To keep more levels, change \"Minimum temperature\" (min-temperature).\n"),
      std::string::npos)
      << l.transcript;
}

TEST(ProfileLoader, OtherFieldPositionsForDelimitedLines) {
  Loaded l;
  l.dir.write("c.txt", "0.1\t900\t2.5\t12.0\t31.0\t35.0\n0.2\t901\t3.5\t11.9\t31.0\t35.1\n");
  ASSERT_EQ(l.t.run.data_file.open(l.dir.file("c.txt")), 0);
  // Called directly because load has no parameter for the columns. With the default ones the
  // depths would be 0.1 and 0.2, both above the minimum depth, and nothing would be kept.
  load_profile_data(l.t.run, false, "\t", true, FieldColumns{3, 4, 6});
  ASSERT_EQ(l.t.run.header.level_count, 2);
  EXPECT_FLOAT_EQ(l.t.run.profile.depth(1), 2.5f);
  EXPECT_FLOAT_EQ(l.t.run.profile.salinity(2), 35.1f);
}

TEST(ProfileLoader, NoLevelsLeavesTheSentinelsAndFails) {
  Loaded l;
  load(l, "");
  EXPECT_EQ(l.t.run.header.level_count, 0);
  // A refused load is told by the status as well as by the reason. With no level kept, the closing
  // record leaves out the maximum depth.
  EXPECT_EQ(l.t.run.header.status, 1);
  EXPECT_FLOAT_EQ(l.t.run.actuals[kMinDepth], 99999);
  EXPECT_EQ(l.transcript,
            "Fewer than two levels: no levels in the data.\n"
            "Read    0 depths.\n"
            "Pause - Please enter a blank line (to continue) or a DOS command.\n");
  EXPECT_EQ(l.t.run.refusal_reason, "no levels in the data");
}

// Bins made before the loader meet the same cuts and the same level limit
// as the lines of a file.
TEST(ProfileLoader, BinsAreLoadedLikeLevelsOfAFile) {
  std::vector<LevelValues> bins;
  // The bound is inclusive, which makes 20003 bins from 0 to 2000.2, three more than the profile
  // holds.
  for (int p = 0; p <= kMaxLevels + 2; ++p)
    bins.push_back(LevelValues{static_cast<float>(p) / 10, 10.0f, 35.0f});
  {
    TestRun t("\n");
    // With the usual limits the first bins would be skipped and those beyond 1100 cut, and the
    // level limit would never be reached.
    t.run.limits.value.fill(0.0f);
    t.run.header.input_name = "RAW.CNV";
    load_profile_bins(t.run, false, bins);
    EXPECT_EQ(t.run.header.level_count, 20000);
    EXPECT_EQ(t.run.header.status, 0);
    EXPECT_NE(t.transcript().find("*** Truncated at 20000 depths: RAW.CNV"), std::string::npos);
  }
  {
    TestRun t("\n");
    // Bin 40 lies at 4.0, so the kept levels are bins 20 to 39, from 2.0 to 3.9. The new TestRun
    // brings back the limits that the first block set to zero.
    bins[40].temperature = 40.0f;
    load_profile_bins(t.run, false, bins);
    EXPECT_EQ(t.run.header.level_count, 20);  // 0 to 1.9 dbar above the minimum depth
    EXPECT_NE(t.transcript().find("Cut min/max temp limit -2.0 40.0 34.0"), std::string::npos)
        << t.transcript();
  }
}

}  // namespace
}  // namespace profsnd
