// The quality checks through the real binary: what each qc-action makes of
// a cast with a spike, and every real cast of the repository through every
// check, so that a change of a threshold shows in a level flagged or no
// longer flagged.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/run_binary.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::read_text;
using testing::run_profsnd;
using testing::source_path;
using testing::TempDir;
using testing::has;

std::string every_test() {
  return "global-range,regional-range,profile-envelope,spike,top-bottom-spike,gradient,"
         "density-inversion,constant-profile,freezing-point,position-at-sea";
}

testing::BinaryResult run_on(const TempDir& dir, const std::string& cast, std::vector<std::string> options) {
  std::vector<std::string> args = {"--batch"};
  args.insert(args.end(), options.begin(), options.end());
  for (const std::string& word : {cast, std::string("M"), std::string("Y"), std::string("CALL"),
                                  std::string("OUT.TES"), std::string(".01"), std::string(".04")})
    args.push_back(word);
  return run_profsnd(args, "", dir.path());
}

// SPIKE.TXT: 2 to 100 m every 2 m, a warm spike of 2.5 degrees at 50 m,
// lighter than the level above it.
TEST(QualityActions, ASpikeIsListedDroppedOrRefused) {
  TempDir dir;
  const std::string cast = read_text(source_path("tests/fixtures/qc/SPIKE.TXT"));
  dir.write("SPIKE.TXT", cast);
  std::string without;  // the cast without its 50 m line
  for (std::size_t at = 0; at < cast.size();) {
    const std::size_t end = cast.find('\n', at) + 1;
    if (cast.compare(at, 7, "   50.0") != 0) without += cast.substr(at, end - at);
    at = end;
  }
  dir.write("WITHOUT.TXT", without);

  auto unchecked = run_on(dir, "SPIKE.TXT", {"--qc-tests-off", every_test()});
  ASSERT_EQ(unchecked.exit_code, 0) << unchecked.errors;
  const std::string before = read_text(dir.file("OUT.TES"));
  EXPECT_FALSE(has(unchecked.errors, "quality"));

  auto flag = run_on(dir, "SPIKE.TXT", {});
  EXPECT_EQ(flag.exit_code, 0);
  EXPECT_EQ(read_text(dir.file("OUT.TES")), before);
  EXPECT_TRUE(has(flag.output, "Temperature 21.30 \u00b0C at 50.0 m under a density inversion: flagged bad\n"))
      << flag.output;
  EXPECT_TRUE(testing::outcome_line(flag.errors).ends_with("; quality: 1 level flagged bad at 50.0 m")) << flag.errors;

  // The message carries the flags: 4 for the temperature and salinity at
  // 50 m, 1 for both at the 49 other levels.
  auto message = run_on(dir, "SPIKE.TXT", {"--bufr"});
  ASSERT_EQ(message.exit_code, 0) << message.errors;
  EXPECT_EQ(read_text(dir.file("OUT.TES")), before);
  const std::string dump = testing::command_output("bufr_dump -p '" + dir.file("OUT.TES.bufr") + "' 2>&1");
  auto count = [&](const std::string& value) {
    int n = 0;
    for (std::size_t at = dump.find("globalGtsppQualityFlag=" + value + "\n"); at != std::string::npos;
         at = dump.find("globalGtsppQualityFlag=" + value + "\n", at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("4"), 2) << dump;
  EXPECT_EQ(count("3"), 0);
  EXPECT_EQ(count("1"), 98);

  auto drop = run_on(dir, "SPIKE.TXT", {"--qc-action", "drop"});
  EXPECT_EQ(drop.exit_code, 0);
  EXPECT_TRUE(has(drop.output, "1 level flagged bad left out (qc-action drop).")) << drop.output;
  EXPECT_TRUE(testing::outcome_line(drop.errors).ends_with("; quality: 1 level flagged bad and left out at 50.0 m"))
      << drop.errors;
  const std::string dropped = read_text(dir.file("OUT.TES"));
  run_on(dir, "WITHOUT.TXT", {"--qc-tests-off", every_test()});
  EXPECT_EQ(dropped, read_text(dir.file("OUT.TES")));
  EXPECT_NE(dropped, before);

  std::filesystem::remove(dir.file("OUT.TES"));
  auto refuse = run_on(dir, "SPIKE.TXT", {"--qc-action=refuse"});
  EXPECT_EQ(refuse.exit_code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.TES")));
  EXPECT_TRUE(has(refuse.output, "*** ERROR No report: 1 level flagged bad at 50.0 m (qc-action refuse).")) << refuse.output;
  EXPECT_EQ(testing::outcome_line(refuse.errors), "profsnd: SPIKE.TXT: no report: quality: 1 level flagged bad at 50.0 m");
}

// A Sea-Bird cast with a cold spike at 10 dbar: under qc-action drop its
// message pairs every kept depth with that level's own pressure, as the
// message of the whole cast does.
TEST(QualityActions, ADroppedLevelTakesItsPressureWithIt) {
  TempDir dir;
  dir.write("SHIP1.HDR", read_text(source_path("tests/fixtures/seabird/SHIP1.HDR")));
  dir.write("SHIP1.ASC", testing::fixture_with("seabird/SHIP1.ASC", "     10.000    11.9800",
                                               "     10.000     5.9800"));
  // Depth and pressure of each level as bufr_dump gives them, in order.
  auto pairs = [&](const std::vector<std::string>& options) {
    auto r = run_on(dir, "SHIP1", options);
    EXPECT_EQ(r.exit_code, 0) << r.errors;
    const std::string dump = testing::command_output("bufr_dump -p '" + dir.file("OUT.TES.bufr") + "' 2>&1");
    std::vector<std::string> depths, pressures;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t is = line.find('=');
      if (is == std::string::npos || line.ends_with("=MISSING")) continue;
      if (line.find("#depthBelowWaterSurface=") != std::string::npos) depths.push_back(line.substr(is + 1));
      if (line.find("#waterPressure=") != std::string::npos) pressures.push_back(line.substr(is + 1));
    }
    EXPECT_EQ(depths.size(), pressures.size()) << dump;
    std::map<std::string, std::string> pressure_of;
    for (std::size_t i = 0; i < depths.size() && i < pressures.size(); ++i) pressure_of[depths[i]] = pressures[i];
    return pressure_of;
  };
  const auto whole = pairs({"--bufr"});
  const auto dropped = pairs({"--bufr", "--qc-action", "drop"});
  ASSERT_EQ(whole.count("9.9"), 1u);
  EXPECT_EQ(whole.at("9.9"), "100000");
  EXPECT_EQ(dropped.count("9.9"), 0u);
  EXPECT_LT(dropped.size(), whole.size());
  for (const auto& [depth, pressure] : dropped) {
    SCOPED_TRACE(depth + " m");
    ASSERT_EQ(whole.count(depth), 1u);
    EXPECT_EQ(pressure, whole.at(depth));
  }
}

// WORKED.TXT was taken at 45 30 N 065 30 W, 11 km inside New Brunswick.
TEST(QualityActions, APositionOnLandUnderEachAction) {
  TempDir dir;
  dir.write("WORKED.TXT", read_text(source_path("tests/fixtures/tesac/WORKED.TXT")));
  const std::string record = "Position 11 km inland (more than 2 km): flagged probably bad\n";
  for (const char* action : {"flag", "drop"}) {
    SCOPED_TRACE(action);
    auto r = run_on(dir, "WORKED.TXT", {"--qc-action", action});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(has(r.output, record)) << r.output;
    EXPECT_TRUE(testing::outcome_line(r.errors).ends_with(", 2 levels 2.0-1000.0 m; quality: position 11 km inland"))
        << r.errors;
  }
  std::filesystem::remove(dir.file("OUT.TES"));
  auto refuse = run_on(dir, "WORKED.TXT", {"--qc-action", "refuse"});
  EXPECT_EQ(refuse.exit_code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.TES")));
  EXPECT_EQ(testing::outcome_line(refuse.errors), "profsnd: WORKED.TXT: no report: quality: position 11 km inland");

  // A farther land distance takes the position as at sea.
  dir.write("profsnd.conf", "qc-land-distance = 20\n");
  auto farther = run_on(dir, "WORKED.TXT", {"--qc-action", "refuse"});
  EXPECT_EQ(farther.exit_code, 0) << farther.errors;
  EXPECT_FALSE(has(farther.errors, "quality"));
}

// Without the shoreline the position is not evaluated, said once.
TEST(QualityActions, WithoutTheCoastlineThePositionIsNotEvaluated) {
  TempDir dir;
  dir.write("WORKED.TXT", read_text(source_path("tests/fixtures/tesac/WORKED.TXT")));
  dir.write("profsnd.conf", "qc-coastline = /nonexistent/binned_GSHHS_i.nc\n");
  auto r = run_on(dir, "WORKED.TXT", {"--qc-action", "refuse"});
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_TRUE(has(r.output, "Position at sea not evaluated: no coastline (Debian package gmt-gshhg-low): "
                            "/nonexistent/binned_GSHHS_i.nc: No such file or directory\n"))
      << r.output;
  EXPECT_FALSE(has(r.errors, "quality"));
}

// Every real cast of the repository with what the checks flag in it, as the
// batch outcome line says it; an empty text: nothing flagged.
TEST(QualityActions, TheRealCastsFlagWhatTheirTableSays) {
  // Fresh surface water and a salinity that jumps at the surface are cut
  // at the first level by the default limits; wider ones let them through.
  const std::vector<std::string> wide = {"--limit", "min-salinity=0", "--limit", "min-depth=0",
                                         "--limit", "min-salt-gradient=-50", "--limit", "max-salt-gradient=50"};
  const struct {
    const char* file;
    const char* quality;
    std::vector<std::string> limits = {};
  } casts[] = {
      {"tests/fixtures/edf/mk21/12057555.edf", "4 levels flagged bad, the first at 8.2 m"},
      {"tests/fixtures/edf/mk21/C3_00010.EDF", ""},
      {"tests/fixtures/edf/mk21/T5_00004.EDF", ""},
      {"tests/fixtures/edf/mk21/T5_XBT1_CAST_06.edf", ""},
      // The Coral Sea cast that reads 27 degrees down to 491 m.
      {"tests/fixtures/edf/mk21/T7_00070.EDF", "307 levels flagged bad, the first at 300.7 m"},
      {"tests/fixtures/edf/mk21/XBT.EDF", ""},
      {"tests/fixtures/edf/mk21/_C3_00172.EDF",
       "4 levels flagged bad, the first at 0.7 m, 1 level flagged probably bad at 0.0 m", wide},
      {"tests/fixtures/layouts/BED0302.CNV", "", wide},
      {"tests/fixtures/edf/mk21/oce_xbt.edf", ""},
      {"tests/fixtures/layouts/DOWNCAST.CNV", ""},
      {"tests/fixtures/layouts/MK130T07.XBT", "position 6 km inland"},
      {"tests/fixtures/layouts/MK150.CTD", ""},
      {"tests/fixtures/layouts/XCTD-0S1120220617_1m.CTD", "1 level flagged bad at 76.0 m"},
      {"tests/fixtures/layouts/XCTD-SZ07120220620_all.CTD", ""},
      {"samples/DEMO.TXT", ""},
  };
  for (const auto& c : casts) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    const std::string name = std::filesystem::path(c.file).filename().string();
    dir.write(name, read_text(source_path(c.file)));
    std::vector<std::string> options = {"--position", "10 0 N 030 0 W"};
    options.insert(options.end(), c.limits.begin(), c.limits.end());
    auto r = run_on(dir, name, options);
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    const std::string outcome = testing::outcome_line(r.errors);
    const auto at = outcome.find("; quality: ");
    EXPECT_EQ(at == std::string::npos ? "" : outcome.substr(at + 11), c.quality) << outcome;
  }
}

}  // namespace
}  // namespace profsnd
