// The BUFR message beside the report, through the real binary: the option
// and the setting, the message as bufr_dump shows it, no message without a
// report, the XCTD template where ecCodes' tables have it, and a program
// that does not link ecCodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bufr/bufr_message.h"
#include "testkit/bufr_tables.h"
#include "testkit/run_binary.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::read_text;
using testing::run_profsnd;
using testing::source_path;
using testing::TempDir;

// "Show entire trace" N, ten limit rows, the loader's and the selection's
// pauses, "Plot profiles" N, ENTER after the table, then no change.
std::string worked_answers() { return "N\n" + std::string(10, '\n') + "\n\nN\n\nN\n"; }

const char kWorkedReport[] = "KKXX311232305/745300653088882200023254343512210003040543491CALLSIGN \n";

void copy_fixture(const TempDir& dir, const std::string& fixture) {
  dir.write(std::filesystem::path(fixture).filename(), read_text(source_path(fixture)));
}

std::string output_of(const std::string& command) { return testing::command_output(command); }

bool has_line(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(BufrEndToEnd, WorkedCastGivesTheMessageBesideTheReport) {
  TempDir dir;
  copy_fixture(dir, "tests/fixtures/tesac/WORKED.TXT");
  auto r = run_profsnd({"--bufr", "WORKED.TXT", "M", "N", "callsign", "OUT.DAT", ".01", ".04"},
                       worked_answers(), dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), kWorkedReport);
  EXPECT_NE(r.output.find("TESAC output is: OUT.DAT\nBUFR: originating centre 65535 (missing) sent; "
                          "the bufr-centre setting gives the ship's centre.\n"
                          "BUFR output is: OUT.DAT.bufr\n"),
            std::string::npos)
      << r.output;

  std::string dump = output_of("bufr_dump -p '" + dir.file("OUT.DAT.bufr") + "' 2>&1");
  for (const char* line :
       {"edition=4", "dataCategory=31", "internationalDataSubCategory=5",
        "masterTablesVersionNumber=39", "typicalYear=1993", "typicalMonth=12", "typicalDay=31",
        "typicalHour=23", "typicalMinute=5", "unexpandedDescriptors=315007",
        "shipOrMobileLandStationIdentifier=\"CALLSIGN\"",
        "year=1993", "month=12", "day=31", "hour=23", "minute=5", "latitude=45.5",
        "longitude=-65.5", "extendedDelayedDescriptorReplicationFactor= {2}",
        "#3#depthBelowWaterSurface=2", "#2#oceanographicWaterTemperature=298.58",
        "#2#salinity=35.12", "#4#depthBelowWaterSurface=1000",
        "#3#oceanographicWaterTemperature=277.2", "#3#salinity=34.91"})
    EXPECT_TRUE(has_line(dump, line)) << line << "\n" << dump;
  // 23,142,185 minutes since 1950, in the cell of 45 N and 66 to 64 W.
  EXPECT_TRUE(has_line(dump, "uniqueIdentifierForProfile=\"9KGFMBSL\"")) << dump;
  EXPECT_TRUE(has_line(dump, "#1#qualifierForGtsppQualityFlag=13")) << dump;
  EXPECT_TRUE(has_line(dump, "#8#qualifierForGtsppQualityFlag=12")) << dump;
  EXPECT_TRUE(has_line(dump, "#2#instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement=MISSING"))
      << dump;
}

TEST(BufrEndToEnd, SettingForTheTransmissionSystemAndNoMessageWithout) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    bool message;
  };
  const Case cases[] = {
      {"PROFSND_BUFR=1", {{"PROFSND_BUFR", "1"}}, true},
      {"PROFSND_BUFR=0", {{"PROFSND_BUFR", "0"}}, false},
      {"neither", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    copy_fixture(dir, "tests/fixtures/tesac/WORKED.TXT");
    auto r = run_profsnd({"WORKED.TXT", "M", "N", "callsign", "OUT.DAT", ".01", ".04"},
                         worked_answers(), dir.path(), c.env);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(read_text(dir.file("OUT.DAT")), kWorkedReport);
    EXPECT_EQ(std::filesystem::exists(dir.file("OUT.DAT.bufr")), c.message);
  }
}

// The transmission system's call: the report keeps the placeholder that the
// transmission system fills in, and the message names the ship and its
// centre from the settings file; without a call sign in it the report goes
// out alone.
TEST(BufrEndToEnd, TheTransmissionSystemsCallTakesTheShipFromTheSettingsFile) {
  // The input name, B, C, the two tolerance rows, then the worked answers.
  const std::string answers = "WORKED.TXT\nM\nN\n\n\n" + worked_answers();
  const std::map<std::string, std::string> env = {{"PROFSND_BUFR", "1"}};
  TempDir dir;
  copy_fixture(dir, "tests/fixtures/tesac/WORKED.TXT");
  dir.write("profsnd.conf",
            "# the ship\ncall-sign = dbbh\nship-name = POLARSTERN\n"
            "bufr-centre = 78\nbufr-sub-centre = 3\n");
  auto r = run_profsnd({"OBSN4"}, answers, dir.path(), env);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::string report = read_text(dir.file("TESAC.DAT"));
  EXPECT_TRUE(report.ends_with("]        \n")) << report;
  const std::string dump = output_of("bufr_dump -p '" + dir.file("TESAC.DAT.bufr") + "' 2>&1");
  for (const char* line : {"bufrHeaderCentre=78", "bufrHeaderSubCentre=3",
                           "shipOrMobileLandStationIdentifier=\"DBBH\"",
                           "longStationName=\"POLARSTERN\""})
    EXPECT_TRUE(has_line(dump, line)) << line << "\n" << dump;
  EXPECT_TRUE(has_line(dump, "uniqueIdentifierForProfile=\"9KGFMBSL\"")) << dump;

  dir.write("profsnd.conf", "ship-name = POLARSTERN\n");
  std::filesystem::remove(dir.file("TESAC.DAT.bufr"));
  r = run_profsnd({"OBSN4"}, answers, dir.path(), env);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(read_text(dir.file("TESAC.DAT")).ends_with("]        \n"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("TESAC.DAT.bufr")));
  EXPECT_TRUE(has_line(r.output, "BUFR: no message: no call sign or wmo-platform-id.")) << r.output;
}

TEST(BufrEndToEnd, TemperatureOnlySippicanCastInTheXbtTemplate) {
  TempDir dir;
  copy_fixture(dir, "tests/fixtures/edf/mk21/T5_00004.EDF");
  // Tolerances given; "Show entire trace" Y; the pauses; "Plot profiles" N;
  // ENTER after the table; no change.
  auto r = run_profsnd({"--bufr", "T5_00004.EDF", "M", "N", "SHIP1", "", ".01", ".04"},
                       "Y\n\n\n\n\nN\n\nN\n", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  const std::string name = "T230117.021.bufr";
  ASSERT_TRUE(std::filesystem::exists(dir.file(name))) << r.output;
  std::string dump = output_of("bufr_dump -p '" + dir.file(name) + "' 2>&1");
  for (const char* line :
       {"unexpandedDescriptors=315004", "internationalDataSubCategory=3",
        "shipOrMobileLandStationIdentifier=\"SHIP1\"",
        "instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement=11",
        "waterTemperatureProfileRecorderTypes=6", "year=2023", "month=1", "day=17", "hour=21",
        "minute=54", "#2#depthBelowWaterSurface=0", "#2#oceanographicWaterTemperature=288.53"})
    EXPECT_TRUE(has_line(dump, line)) << line << "\n" << dump.substr(0, 3000);
  EXPECT_EQ(dump.find("salinity="), std::string::npos);
}

// An ecCodes whose tables have 3 15 006 (WMO's master tables 42, made from
// WMO's rows and laid over the installed 39) gets the XCTD cast in it;
// without them the cast stays in 3 15 007, which the installed tables
// decode.
TEST(BufrEndToEnd, XctdTemplateWhereTheLibraryHasIt) {
  TempDir overlay;
  testing::write_wmo42_overlay(overlay);
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    const char* sequence;
    const char* tables;
    std::vector<std::string> lines;  // besides the ship and the position
  };
  const Case cases[] = {
      {"overlay", {{"ECCODES_EXTRA_DEFINITION_PATH", overlay.path()}}, "315006", "42",
       // The first level's qualifiers, its depth in centimetres, the probe.
       {"#3#qualifierForGtsppQualityFlag=13", "#4#qualifierForGtsppQualityFlag=11",
        "#5#qualifierForGtsppQualityFlag=12", "#2#depthBelowWaterSurface=2",
        "#2#instrumentSerialNumberForWaterTemperatureProfile=\"04061234\"",
        "instrumentTypeForWaterTemperatureOrSalinityProfileMeasurement=741",
        "softwareVersionNumber=\"profsnd0.4.1\"",
        "methodOfWaterTemperatureAndOrOrSalinityMeasurement=MISSING"}},
      {"installed tables", {}, "315007", "39",
       {"observationSequenceNumber=18", "#2#methodOfWaterTemperatureAndOrOrSalinityMeasurement=4",
        "#3#instrumentSerialNumberForWaterTemperatureProfile=\"04061234\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    copy_fixture(dir, "tests/fixtures/startup/XCTD1.CSV");
    // The drop number, "Show entire trace" N, the dialog and the pauses,
    // "Plot profiles" N, ENTER after the table, no change.
    auto r = run_profsnd({"--bufr", "XCTD1.CSV", "M", "N", "SHIP1", "OUT.DAT", ".01", ".04"},
                         "18\nN\n" + std::string(12, '\n') + "N\n\nN\n", dir.path(), c.env);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    ASSERT_TRUE(std::filesystem::exists(dir.file("OUT.DAT.bufr"))) << r.output;
    std::string prefix;
    for (const auto& [name, value] : c.env) prefix += name + "='" + value + "' ";
    std::string dump = output_of(prefix + "bufr_dump -p '" + dir.file("OUT.DAT.bufr") + "' 2>&1");
    for (const std::string& line :
         {"unexpandedDescriptors=" + std::string(c.sequence),
          "masterTablesVersionNumber=" + std::string(c.tables),
          std::string("shipOrMobileLandStationIdentifier=\"SHIP1\""),
          std::string("latitude=35.1708"), std::string("longitude=140.508")})
      EXPECT_TRUE(has_line(dump, line)) << line << "\n" << dump.substr(0, 3000);
    for (const std::string& line : c.lines)
      EXPECT_TRUE(has_line(dump, line)) << line << "\n" << dump.substr(0, 5000);
    EXPECT_EQ(dump.find("ECCODES ERROR"), std::string::npos) << dump.substr(0, 3000);
  }
}

// A TSK cast's drop number in a batch run: the option's, else none (the
// question's ENTER is no drop number, whatever CFSYS.CFG keeps).
TEST(BufrEndToEnd, TskDropNumberFromTheOptionElseMissing) {
  for (const char* drop : {"18", ""}) {
    SCOPED_TRACE(drop);
    TempDir dir;
    copy_fixture(dir, "tests/fixtures/startup/XCTD1.CSV");
    std::vector<std::string> args = {"--batch", "--bufr"};
    if (*drop) args.insert(args.end(), {"--drop-number", drop});
    args.insert(args.end(), {"XCTD1.CSV", "X", "X", "SHIP1", "OUT.DAT"});
    auto r = run_profsnd(args, "", dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.output;
    if (*drop) {
      EXPECT_TRUE(has_line(r.output, "Enter drop number 18")) << r.output;
    }
    const std::string dump = output_of("bufr_dump -p '" + dir.file("OUT.DAT.bufr") + "' 2>&1");
    EXPECT_TRUE(has_line(dump, std::string("observationSequenceNumber=") + (*drop ? drop : "MISSING")))
        << dump.substr(0, 3000);
  }
}

// The operator's position goes into the message as typed, where the report
// rounds it to whole minutes.
TEST(BufrEndToEnd, TypedPositionAsTyped) {
  TempDir dir;
  dir.write("XCTD1.CTD", read_text(source_path("tests/fixtures/layouts/XCTD-0S1120220617_1m.CTD")));
  // Drop number, dialog, the two position pauses, the loader's pause, the
  // position, the selection's pause, no plot, the report's ENTER, no change.
  auto r = run_profsnd({"--bufr", "XCTD1.CTD", "M", "N", "CALL", "OUT.DAT", ".01", ".04"},
                       "7\nN\n" + std::string(10, '\n') + "\n\n\n35 30.5 N 140 10.25 E\n\nN\n\nN\n",
                       dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(read_text(dir.file("OUT.DAT")).rfind("KKXX170621436/1353114010", 0), 0u);
  std::string dump = output_of("bufr_dump -p '" + dir.file("OUT.DAT.bufr") + "' 2>&1");
  EXPECT_TRUE(has_line(dump, "latitude=35.5083")) << dump.substr(0, 2000);
  EXPECT_TRUE(has_line(dump, "longitude=140.171")) << dump.substr(0, 2000);
}

TEST(BufrEndToEnd, NoReportNoMessage) {
  TempDir dir;
  copy_fixture(dir, "tests/fixtures/tesac/ONELEVEL.TXT");
  auto r = run_profsnd({"--bufr", "ONELEVEL.TXT", "M", "N", "CALLSIGN", "OUT.DAT", ".01", ".04"},
                       "N\n" + std::string(10, '\n') + "\nN\n", dir.path());
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT.bufr")));
}

TEST(BufrEndToEnd, ProgramDoesNotLinkEccodes) {
  std::string libraries = output_of(std::string("ldd '") + PROFSND_BINARY + "' 2>&1");
  ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("eccodes"), std::string::npos) << libraries;
}

}  // namespace
}  // namespace profsnd
