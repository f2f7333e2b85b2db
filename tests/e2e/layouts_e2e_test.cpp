// The files today's deck units write, through the real binary: TSK
// MK-130/MK-150 header-record files, Sea-Bird .cnv files and the pair's
// comma-separated export. Each cast goes to a report whose date, time,
// position and first and last levels come from the file, or is refused with
// the program's message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testkit/run_binary.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::read_text;
using testing::run_profsnd;
using testing::source_path;
using testing::TempDir;
using testing::has;

const std::string kDefaults = "N\n" + std::string(10, '\n');  // "Show entire trace" N, ten rows
const std::string kEntireTrace = "Y\n";

// A file of tests/fixtures/layouts copied into dir as the name as.
void copy_layout(const TempDir& dir, const std::string& fixture, const std::string& as) {
  testing::copy_fixture(dir, "layouts/" + fixture, as);
}

testing::BinaryResult run_cast(const TempDir& dir, const std::string& name, char vertical,
                               const std::string& answers) {
  return run_profsnd({name, std::string(1, vertical), "N", "CALL", "OUT.DAT", ".01", ".04"},
                     answers, dir.path());
}

TEST(TskRecordFiles, OneMetreCastWithoutPosition) {
  TempDir dir;
  copy_layout(dir, "XCTD-0S1120220617_1m.CTD", "XCTD-0S1120220617_1m.CTD");
  // Drop number, dialog, the two position pauses, the loader's pause, no
  // change. Without a position the cast is read but gets no report.
  auto r = run_cast(dir, "XCTD-0S1120220617_1m.CTD", 'M', "7\n" + kDefaults + "\n\n" "\n" "N\n");
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_TRUE(has(r.output, "Time read YYYYMMDDHHMM=2022 06 17 14 36\n")) << r.output;
  EXPECT_TRUE(has(r.output, "Position format error.  Edit header before transmit.\nPause"));
  // The row at 583 m has salinity 30.321; 582 m is the last level kept.
  EXPECT_TRUE(has(r.output, "Cut min/max salt limit 32.0 30.321 37.0\n")) << r.output;
  EXPECT_TRUE(has(r.output, "Read  581 depths. Max=    582.00"));
  EXPECT_TRUE(has(r.output, "*** ERROR No valid position in header file: XCTD-0S1120220617_1m.CTD"))
      << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT")));
}

TEST(TskRecordFiles, AllLevelsCastIsReadToItsCut) {
  TempDir dir;
  copy_layout(dir, "XCTD-SZ07120220620_all.CTD", "XCTD-SZ07120220620_all.CTD");
  auto r = run_cast(dir, "XCTD-SZ07120220620_all.CTD", 'M', "7\n" + kDefaults + "\n\n" "\n" "N\n");
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_TRUE(has(r.output, "Time read YYYYMMDDHHMM=2022 06 20 10 35\n"));
  // Every level at 0.14 m down to the salinity-gradient cut at 793.84 m.
  EXPECT_FALSE(has(r.output, "Truncated")) << r.output;
  EXPECT_TRUE(has(r.output,
                  "Cut min/max salt grad -3.0 -3.22109 3.0\n"
                  "Cut at 793.84 m; the file ends at 832.39 m, 279 levels left unread.\n"))
      << r.output;
  EXPECT_TRUE(has(r.output, "Read 5535 depths. Max=    793.70"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT")));
}

// The record is recognised whatever the name's TSK ending, so a deck unit's
// file renamed to .DAT or .CSV gives the same report.
TEST(TskRecordFiles, XbtCastIsTemperatureOnly) {
  for (const char* name : {"mk130t07.xbt", "MK130T07.DAT", "mk130t07.csv"}) {
    TempDir dir;
    copy_layout(dir, "MK130T07.XBT", name);
    auto r = run_cast(dir, name, 'M', "7\n" + kDefaults + "\n" "\n" "N\n" "\n" "N\n");
    EXPECT_EQ(r.exit_code, 0) << name << r.output;
    EXPECT_TRUE(has(r.output, "Time read YYYYMMDDHHMM=2023 01 05 23 15\n")) << r.output;
    EXPECT_TRUE(has(r.output, "Position read= 35 30.50 N\nPosition read=140 10.25 E\n")) << r.output;
    EXPECT_EQ(read_text(dir.file("OUT.DAT")),
              "KKXX050132315/135311401088880200023185020003318472000431832CALL     \n")
        << name;
  }
}

// Raw .cnv casts as the ships' deck units wrote them: the header is read
// and echoed, the raw scans are binned, and the loader's cuts decide; with
// the default limits none of these samples gets a report.
TEST(CnvFiles, SamplesAreReadAndCutAsTheirDataSay) {
  struct Case {
    const char* sample;
    const char* time;
    const char* latitude;
    const char* longitude;
    const char* cut;
    const char* read;
  } cases[] = {
      // The GPS time; the excerpt never goes below 2.24 dbar.
      {"PIRA001.cnv", "2011 08 24 07 55", " 02  0.07 S", " 38  0.39 W",
       "Raw scans: 282 read, 111 used, greatest pressure 2.24 dbar, 3 bins of 1 dbar\n"
       "Left out: 171 after the greatest pressure\n",
       "Read    1 depths. Max=      2.00"},
      // Touching columns; the salinity column past column 80 holds 1999.
      {"missing_whitespace.cnv", "2017 05 24 04 41", " 51 34.21 N", " 02 15.46 E",
       "Raw scans: 2072 read, 0 used, 0 bins of 1 dbar\nLeft out: 1676 flagged, 396 of impossible salinity\n",
       "Read    0 depths.\n"},
      // The old SEASOFT file's first scan holds 99.0 in every sensor and is
      // left out; the harbour water is fresher than the default limit.
      {"BED0302.CNV", "2003 10 15 11 38", " 44 41.06 N", " 63 38.63 W",
       "Cut min/max salt limit 32.0 29.921 37.0", "Read    0 depths.\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string name = c.sample;
    copy_layout(dir, c.sample, c.sample);
    auto r = run_cast(dir, name, 'D', kDefaults + "\n" "N\n");
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_TRUE(has(r.output, std::string("Time read YYYYMMDDHHMM=") + c.time + "\n")) << r.output;
    EXPECT_TRUE(has(r.output, std::string("Position read=") + c.latitude + "\n")) << r.output;
    EXPECT_TRUE(has(r.output, std::string("Position read=") + c.longitude + "\n")) << r.output;
    EXPECT_TRUE(has(r.output, c.cut)) << r.output;
    EXPECT_TRUE(has(r.output, c.read)) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT"))) << name;
  }
}

TEST(CnvFiles, DowncastWithSalinityFromConductivityGetsItsReport) {
  TempDir dir;
  copy_layout(dir, "DOWNCAST.CNV", "downcast.cnv");
  auto r = run_cast(dir, "DOWNCAST.CNV", 'D', kDefaults + "\n" "\n" "N\n" "\n" "N\n");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(has(r.output, "PROFSND DOWNCAST.CNV D Y CALL OUT.DAT"));
  EXPECT_TRUE(has(r.output, "Read   20 depths. Max=     40.00"));
  // 24 Aug 2011 07:55 (the GPS time), 2 00 S 38 00 W; 2 dbar 27.05 36.20
  // first, 40 dbar (39.8 m) 12.00 35.20 last.
  std::string report = read_text(dir.file("OUT.DAT"));
  EXPECT_EQ(report.rfind("KKXX240810755/502000380088881200023270543620", 0), 0u) << report;
  EXPECT_TRUE(has(report, "200403120043520CALL")) << report;
}

TEST(CnvFiles, FileWithoutTemperatureIsRefused) {
  TempDir dir;
  dir.write("NOTEMP.CNV",
            "* System UpLoad Time = Jan 02 2020 03:04:05\n* NMEA Latitude = 10 30.00 N\n"
            "* NMEA Longitude = 020 15.00 E\n# name 0 = prDM: Pressure\n# name 1 = sal00: Salinity\n"
            "*END*\n      2.000    35.0000\n      3.000    35.1000\n");
  auto r = run_cast(dir, "NOTEMP.CNV", 'D', kDefaults + "N\n");
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_TRUE(has(r.output, "*** ERROR No temperature column in: NOTEMP.CNV\n")) << r.output;
  EXPECT_FALSE(has(r.output, "Read "));
}

TEST(AsciiExport, PairWithTheCommaSeparatedExportAsItsDataFile) {
  TempDir dir;
  copy_layout(dir, "EN718_CTD01.hdr", "EN718.hdr");
  copy_layout(dir, "SBE37SM-derived.asc", "EN718.asc");
  // The export's pressures fall after the second row; with the tests off the
  // cast keeps its first two rows.
  auto r = run_profsnd({"EN718", "D", "Y", "CALL", "OUT.DAT", ".01", ".04"},
                       kEntireTrace + "\n" "\n" "N\n" "\n" "N\n", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(has(r.output, "Time read YYYYMMDDHHMM=2024 06 19 20 26\n"));
  EXPECT_TRUE(has(r.output, "Cut depth order 3 1.428 1.961")) << r.output;
  EXPECT_TRUE(has(r.output, "Read    2 depths. Max=      1.96"));
  std::string report = read_text(dir.file("OUT.DAT"));
  // 1.939 dbar, 30.4512 degrees, salinity 0.2399 from the export's columns.
  EXPECT_EQ(report.rfind("KKXX190642026/73847071308888120002330454002", 0), 0u) << report;
}

}  // namespace
}  // namespace profsnd
