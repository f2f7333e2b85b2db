// The TESAC encoder: the worked report to the character, and a table of
// station and level cases through the groups they change.
#include "tesac/tesac_encoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/os/files.h"
#include "tesac/tesac_output.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::ChangeDir;
using testing::TempDir;
using testing::TestRun;

// Values as the profile holds them, before rounding: metres, degrees Celsius and salinity. kind
// goes to point_kind, the mark that must travel with its level when the point table is shortened.
struct Level {
  float depth, temperature, salinity;
  int kind = 0;
};

// The station of 31 December 1993, 23:05, 45 30 N 065 30 W, call sign
// CALLSIGN, with the given levels all selected.
void set_station(Run& run, const std::vector<Level>& levels) {
  StationHeader& h = run.header;
  h.day = 31;
  h.month = 12;
  h.year = 1993;
  h.hour = 23;
  h.minute = 5;
  h.lat_degrees = 45;
  h.lat_minutes = 30;
  h.lat_hemisphere = 'N';
  h.lon_degrees = 65;
  h.lon_minutes = 30;
  h.lon_hemisphere = 'W';
  h.salinity_accurate = 'N';
  h.call_sign = "CALLSIGN";
  h.level_count = static_cast<std::int16_t>(levels.size());
  h.point_count = static_cast<std::int16_t>(levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // The profile and the point table count from 1, so the first level goes to slot 1 and slot 0
    // is not filled. Point l selects level l, which makes a later shift in the table easy to see.
    int l = static_cast<int>(i) + 1;
    run.profile.depth(l) = levels[i].depth;
    run.profile.temperature(l) = levels[i].temperature;
    run.profile.salinity(l) = levels[i].salinity;
    h.point_level[static_cast<std::size_t>(l)] = static_cast<std::int16_t>(l);
    h.point_kind[static_cast<std::size_t>(l)] = static_cast<std::int16_t>(levels[i].kind);
  }
}

// Rounded to the coded units these give depth 2, temperature 2543 and salinity 3512, then 1000,
// 405 and 3491.
const std::vector<Level> kWorkedLevels = {{2.0f, 25.43f, 35.12f}, {1000.0f, 4.05f, 34.91f}};
// Read in fives after KKXX: 31123 (day 31, month 12, last digit of 1993), 2305/, 74530 (quadrant
// 7, 45 30), 06530, 88882, then 20002 32543 43512 and 21000 30405 43491. The call sign ends in a
// blank that fills its field.
const char kWorkedLine[] = "KKXX311232305/745300653088882200023254343512210003040543491CALLSIGN ";

TEST(TesacEncoder, WorkedReport) {
  TestRun t;
  set_station(t.run, kWorkedLevels);
  TesacMessage m = build_tesac_message(t.run);
  EXPECT_EQ(tesac_line(m), kWorkedLine);
  // 4 for the identifier, 25 for five heading groups, 30 for six level groups and 9 for the call
  // sign field.
  EXPECT_EQ(tesac_line(m).size(), 68u);
  // North and west give 7; building the message stores it in the header as a side effect.
  EXPECT_EQ(t.run.header.quadrant, 7);
  EXPECT_EQ(t.transcript(), "");
}

// A case alters the standard station, its levels, or both. An empty expected_line, heading or
// points switches that comparison off, so each row states just what it is about.
struct Case {
  const char* name;
  void (*change)(Run&);
  std::vector<Level> levels;
  std::string expected_line;  // the whole line, or empty to check only the header part
  std::string heading;        // date, time, position and indicator groups
  std::vector<int> points;    // the point table afterwards, empty for unchanged
};

TEST(TesacEncoder, TableOfCases) {
  // The rounding rows, worked: 2.5 m gives 3 and 0.125 gives 13, away from zero. 0.285, 34.285 and
  // -1.005 are held as floats slightly nearer zero than the half, yet must give 29, 3429 and 5101,
  // so plain rounding of the stored value would fail here. -1.25 is coded 5000 + 125 = 5125, while
  // -0.004 rounds to 0 first and goes out as 0000, not as 5000.
  const std::vector<Case> cases = {
      {"north east", [](profsnd::Run& r) { r.header.lon_hemisphere = 'E'; }, kWorkedLevels, "",
       "311232305/145300653088882", {}},
      {"south east",
       [](profsnd::Run& r) {
         // South with east gives quadrant 3; the row after it changes the latitude alone and gets
         // 5.
         r.header.lat_hemisphere = 'S';
         r.header.lon_hemisphere = 'E';
       },
       kWorkedLevels, "", "311232305/345300653088882", {}},
      {"south west", [](profsnd::Run& r) { r.header.lat_hemisphere = 'S'; }, kWorkedLevels, "",
       "311232305/545300653088882", {}},
      {"lower-case n counts as south", [](profsnd::Run& r) { r.header.lat_hemisphere = 'n'; }, kWorkedLevels,
       "", "311232305/545300653088882", {}},
      {"leading zeros",
       [](profsnd::Run& r) {
         // Each number here is shorter than its field: 5 January becomes 0501, 07:03 becomes
         // 0703/, and longitude 2 degrees 3 minutes becomes 00203, as degrees of longitude take
         // three digits.
         StationHeader& h = r.header;
         h.day = 5, h.month = 1, h.hour = 7, h.minute = 3;
         h.lat_degrees = 7, h.lat_minutes = 5, h.lon_degrees = 2, h.lon_minutes = 3;
         h.lon_hemisphere = 'E';
       },
       kWorkedLevels, "", "050130703/107050020388882", {}},
      {"four-digit year 1990", [](profsnd::Run& r) { r.header.year = 1990; }, kWorkedLevels, "",
       "311202305/745300653088882", {}},
      {"year 2000", [](profsnd::Run& r) { r.header.year = 2000; }, kWorkedLevels, "",
       "311202305/745300653088882", {}},
      {"accurate salinity y", [](profsnd::Run& r) { r.header.salinity_accurate = 'y'; }, kWorkedLevels, "",
       "311232305/745300653088881", {}},
      {"accurate salinity Y", [](profsnd::Run& r) { r.header.salinity_accurate = 'Y'; }, kWorkedLevels, "",
       "311232305/745300653088881", {}},
      {"no call sign", [](profsnd::Run& r) { r.header.call_sign = kNoCallSign; }, kWorkedLevels,
       "KKXX311232305/745300653088882200023254343512210003040543491]        ", "", {}},
      {"temperature-only cast: no salinity groups, indicator 88880",
       [](profsnd::Run& r) { r.temperature_only = true; }, kWorkedLevels,
       "KKXX311232305/7453006530888802000232543210003040" "5CALLSIGN ", "", {}},
      {"depths 2.4 and 2.6 both stay", nullptr, {{2.4f, 10, 35}, {2.6f, 9, 35}},
       "KKXX311232305/745300653088882200023100043500200033090043500CALLSIGN ", "", {1, 2}},
      {"depths 2.4 and 2.45 round alike: the first stays", nullptr, {{2.4f, 10, 35}, {2.45f, 9, 35}},
       "KKXX311232305/745300653088882200023100043500CALLSIGN ", "", {1}},
      {"10.2, 10.4 and 10.45 keep only the first", nullptr,
       {{10.2f, 10, 35}, {10.4f, 9, 35}, {10.45f, 8, 35}, {20.0f, 7, 35}},
       "KKXX311232305/745300653088882200103100043500200203070043500CALLSIGN ", "", {1, 4}},
      {"halves round away from zero", nullptr, {{2.5f, 0.125f, 34.875f}, {3.5f, 25.43f, 35.0f}},
       "KKXX311232305/745300653088882200033001343488200043254343500CALLSIGN ", "", {}},
      {"the product by 100 is rounded as a 32-bit value", nullptr,
       {{2.0f, 0.285f, 34.285f}, {3.0f, -1.005f, 35.0f}},
       "KKXX311232305/745300653088882200023002943429200033510143500CALLSIGN ", "", {}},
      {"negative temperature has 5000 added", nullptr, {{2.0f, -1.25f, 34.0f}, {3.0f, -0.004f, 34.0f}},
       "KKXX311232305/745300653088882200023512543400200033000043400CALLSIGN ", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun t;
    set_station(t.run, c.levels);
    // Applied after set_station, which would otherwise overwrite the change. It is null in the
    // rows that differ in their levels alone.
    if (c.change) c.change(t.run);
    std::string line = tesac_line(build_tesac_message(t.run));
    if (!c.expected_line.empty()) {
      EXPECT_EQ(line, c.expected_line);
    }
    // Skips the four letters of KKXX and takes the five groups of five characters before the first
    // level.
    if (!c.heading.empty()) {
      EXPECT_EQ(line.substr(4, 25), c.heading);
    }
    // Building shortens the table in the header, so it is read after the call and from slot 1. For
    // 10.2, 10.4 and 10.45 m each depth rounds to 10: once the second is removed, the third is
    // compared with the first and goes too, leaving levels 1 and 4.
    if (!c.points.empty()) {
      const StationHeader& h = t.run.header;
      EXPECT_EQ(std::vector<int>(h.point_level.begin() + 1, h.point_level.begin() + 1 + h.point_count),
                c.points);
    }
  }
}

// 2.0 and 2.3 m both round to 2, so the entry of level 2 goes and levels 3 and 4 move up a slot.
// Their marks must move with them: 1, 2, 3, 0 becomes 1, 3, 0. If the levels moved alone, level 3
// would carry the mark of the level dropped.
TEST(TesacEncoder, MarksFollowTheirLevelsWhenEqualDepthsMerge) {
  TestRun t;
  set_station(t.run, {{2.0f, 20, 35, 1}, {2.3f, 19, 35, 2}, {50.0f, 10, 35, 3}, {60.0f, 9, 35, 0}});
  build_tesac_message(t.run);
  const StationHeader& h = t.run.header;
  ASSERT_EQ(h.point_count, 3);
  EXPECT_EQ(h.point_level[2], 3);
  EXPECT_EQ(h.point_kind[1], 1);
  EXPECT_EQ(h.point_kind[2], 3);
  EXPECT_EQ(h.point_kind[3], 0);
  EXPECT_EQ(h.point_kind[4], 0);
}

// Values on both sides of the limits, judged after rounding: 50.0 and -50.0 C give a magnitude of
// 5000 against a limit of 4999, salinity 100.0 gives 10000 against 9999, and 9999.4 m rounds to
// 9999 and still fits.
TEST(TesacEncoder, LevelsThatDoNotFitTheirGroupsAreLeftOut) {
  TestRun t;
  set_station(t.run, {{2.0f, 25.43f, 35.12f},
                      {20.0f, 50.0f, 35.0f},
                      {30.0f, -50.0f, 35.0f},
                      {40.0f, 20.0f, 100.0f},
                      {9999.4f, 2.0f, 35.0f},
                      {10000.0f, 2.0f, 35.0f}});
  std::string line = tesac_line(build_tesac_message(t.run));
  EXPECT_EQ(line, "KKXX311232305/745300653088882200023254343512299993020043500CALLSIGN ");
  EXPECT_EQ(t.run.header.point_count, 2);
  // The numbers are those of the profile levels, not places in the point table, so they stay 2, 3,
  // 4 and 6 although the table shrinks as each one is removed.
  EXPECT_EQ(t.transcript(),
            "Level 2 at 20.0 m is left out of the report: its temperature does not fit the "
            "temperature group (-49.99 to 49.99 C).\n"
            "Level 3 at 30.0 m is left out of the report: its temperature does not fit the "
            "temperature group (-49.99 to 49.99 C).\n"
            "Level 4 at 40.0 m is left out of the report: its salinity does not fit the salinity "
            "group (0 to 99.99).\n"
            "Level 6 at 10000.0 m is left out of the report: its depth does not fit the depth "
            "group (0 to 9999 m).\n");
}

// Both temperatures are beyond the group, so the point table ends up empty. This goes through
// encode_tesac because the empty table is noticed after the message is built, and the output must
// then not be reached.
TEST(TesacEncoder, NoReportWhenNoLevelFits) {
  TestRun t;
  TempDir dir;
  // Works in a fresh folder, so that an output file left by another run cannot upset the check for
  // its absence.
  ChangeDir in(dir.path());
  set_station(t.run, {{2.0f, 60.0f, 35.0f}, {3.0f, 70.0f, 35.0f}});
  encode_tesac(t.run);
  EXPECT_EQ(t.run.header.status, 1);
  // The lines for the two levels left out come before this one, hence a search and not a
  // comparison of the whole transcript.
  EXPECT_NE(t.transcript().find("*** ERROR No level of the profile fits the report."), std::string::npos);
  EXPECT_FALSE(file_exists(generated_output_name(t.run.header)));
}

}  // namespace
}  // namespace profsnd
