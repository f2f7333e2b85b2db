// XCTD casts through the real binary: the ten real Sippican MK21 export
// files and a TSK file, each from its file to the TESAC report, with
// scripted answers; and the bad files that must stop or be refused without
// a report.
#include <gtest/gtest.h>

#include <filesystem>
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

// Answers: both tolerances by default, then "Show entire trace" (all limits
// off, so the report's first and last levels are the file's first and last
// rows) or the ten default limits; the
// loader's and the selection's pauses; no plot; ENTER after the table; no
// change.
std::string script(bool entire_trace) {
  std::string s = "\n\n";
  s += entire_trace ? "Y\n" : "N\n" + std::string(10, '\n');
  return s + "\n\nN\n\nN\n";
}

struct Report {
  std::vector<std::string> groups;  // the five-character groups after KKXX
  std::string call_sign;
};

Report parse_report(const std::string& file_text) {
  Report r;
  std::string line = file_text.substr(0, file_text.find('\n'));
  EXPECT_EQ(line.substr(0, 4), "KKXX");
  if (line.size() < 4 + 25 + 9) return r;
  r.call_sign = line.substr(line.size() - 9);
  for (std::size_t p = 4; p + 9 < line.size(); p += 5) r.groups.push_back(line.substr(p, 5));
  return r;
}

int saved_drop_number(const TempDir& dir) {
  std::string cfg = read_text(dir.file("CFSYS.CFG"));
  if (cfg.size() != 72) return -1;
  return static_cast<unsigned char>(cfg[2]) | (static_cast<unsigned char>(cfg[3]) << 8);
}

struct Sample {
  const char* file;
  bool entire_trace;
  int drop_number;
  const char* date;  // DDMMJ
  const char* time;  // HHMM/
  const char* latitude;
  const char* longitude;
  bool salinity;
  std::vector<std::string> first_level;
  std::vector<std::string> last_level;
};

// Values as the files hold them: date of launch, time, position (minutes
// rounded), first data row and last row read, depth in whole metres and
// temperature and salinity in hundredths. The XCTD cast of 7,618 rows is
// read to its last row at 1000 m.
const Sample kSamples[] = {
    {"12057555.edf", true, 293, "09079", "1615/", "74803", "12628", true,
     {"20000", "31761", "42179"}, {"21000", "30348", "43446"}},
    // Rows with a temperature of 0.00 (a glitch at 74.82 m, the tail after
    // the wire broke) leave the entire trace no fit; with the default limits
    // the profile runs from the first row not above 2 m (2.0633 m) to the
    // last before the gradient cut at the glitch (74.6854 m).
    {"C3_00010.EDF", false, 10, "01085", "0200/", "73733", "07053", true,
     {"20002", "32900", "43562"}, {"20075", "32334", "43661"}},
    {"T5_00004.EDF", true, 4, "17013", "2154/", "73331", "11848", false, {"20000", "31538"},
     {"20814", "35253"}},
    // Written day first (28/04/2020).
    {"T5_XBT1_CAST_06.edf", true, 27, "28040", "2106/", "71006", "06003", false,
     {"20001", "32833"}, {"20404", "31314"}},
    {"T7_00070.EDF", true, 70, "12037", "2332/", "32112", "15007", false, {"20000", "32709"},
     {"20760", "33550"}},
    {"XBT.EDF", true, 20, "09100", "2013/", "51943", "03953", false, {"20000", "32321"},
     {"20460", "35253"}},
    {"_C3_00172.EDF", true, 172, "21102", "0139/", "77142", "15506", true,
     {"20000", "30176", "42575"}, {"20199", "35105", "42593"}},
    {"oce_xbt.edf", true, 49, "10100", "0849/", "30400", "00400", false, {"20005", "32091"},
     {"20009", "32090"}},
};

TEST(XctdEndToEnd, EveryMk21SampleToItsReport) {
  for (const auto& s : kSamples) {
    SCOPED_TRACE(s.file);
    TempDir dir;
    std::filesystem::copy_file(source_path(std::string("tests/fixtures/edf/mk21/") + s.file),
                               dir.file(s.file));
    auto result =
        run_profsnd({s.file, "X", "X", "CALL", "T.OUT"}, script(s.entire_trace), dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.output << result.errors;
    EXPECT_EQ(saved_drop_number(dir), s.drop_number);

    Report r = parse_report(read_text(dir.file("T.OUT")));
    ASSERT_GE(r.groups.size(), 5u + 2u * s.first_level.size());
    EXPECT_EQ(r.groups[0], s.date);
    EXPECT_EQ(r.groups[1], s.time);
    EXPECT_EQ(r.groups[2], s.latitude);
    EXPECT_EQ(r.groups[3], s.longitude);
    EXPECT_EQ(r.groups[4], s.salinity ? "88882" : "88880");
    const std::size_t per_level = s.first_level.size();
    EXPECT_EQ((r.groups.size() - 5) % per_level, 0u);
    const auto n = static_cast<long>(per_level);
    std::vector<std::string> first(r.groups.begin() + 5, r.groups.begin() + 5 + n);
    std::vector<std::string> last(r.groups.end() - n, r.groups.end());
    EXPECT_EQ(first, s.first_level);
    EXPECT_EQ(last, s.last_level);
    EXPECT_EQ(r.call_sign, "CALL     ");
  }
}

TEST(XctdEndToEnd, SampleWithEmptyPositionsGetsNoReport) {
  TempDir dir;
  std::filesystem::copy_file(source_path("tests/fixtures/edf/mk21/C3_00005.edf"),
                             dir.file("C3_00005.edf"));
  // Tolerances, entire trace, the pauses of the two position errors and of
  // the loader, no change.
  auto result = run_profsnd({"C3_00005.EDF", "X", "X", "CALL", "T.OUT"}, "\n\nY\n\n\n\nN\n",
                            dir.path());
  EXPECT_EQ(result.exit_code, 1);
  std::string out = result.output;
  std::size_t first =
      out.find("Latitude         :\nPosition format error.  Edit header before transmit.");
  EXPECT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find("Longitude        :\nPosition format error.", first), std::string::npos);
  EXPECT_NE(out.find("Time read YYMMDDHHMM= 13 07 23 13 34"), std::string::npos);
  EXPECT_NE(out.find("Read  373 depths."), std::string::npos);
  EXPECT_NE(out.find("*** ERROR No valid position in header file: C3_00005.edf"),
            std::string::npos);
  EXPECT_EQ(saved_drop_number(dir), 5);
  EXPECT_FALSE(std::filesystem::exists(dir.file("T.OUT")));
}

TEST(XctdEndToEnd, SoundSpeedProbeIsRefusedWithoutReport) {
  TempDir dir;
  std::filesystem::copy_file(source_path("tests/fixtures/edf/mk21/S2_00174.EDF"),
                             dir.file("S2_00174.EDF"));
  auto result = run_profsnd({"S2_00174.EDF", "X", "X", "CALL", "T.OUT"}, "\n\nY\nN\n", dir.path());
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.output.find("*** ERROR No temperature column in Input File: S2_00174.EDF"),
            std::string::npos);
  EXPECT_NE(result.output.find("Change tolerences and/or limits"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("T.OUT")));
}

TEST(XctdEndToEnd, TskCastWithDropNumberAndCommentLines) {
  TempDir dir;
  std::filesystem::copy_file(source_path("tests/fixtures/tsk/comments.csv"),
                             dir.file("comments.csv"));
  auto result = run_profsnd({"COMMENTS.CSV", "X", "X", "CALL", "T.OUT"}, "42\n" + script(false),
                            dir.path());
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("Enter drop number"), std::string::npos);
  EXPECT_EQ(saved_drop_number(dir), 42);
  Report r = parse_report(read_text(dir.file("T.OUT")));
  ASSERT_GE(r.groups.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(r.groups.begin(), r.groups.begin() + 5),
            (std::vector<std::string>{"15074", "1305/", "13510", "14031", "88882"}));
  EXPECT_EQ(std::vector<std::string>(r.groups.begin() + 5, r.groups.begin() + 8),
            (std::vector<std::string>{"20002", "32051", "43421"}));
  EXPECT_EQ(std::vector<std::string>(r.groups.end() - 3, r.groups.end()),
            (std::vector<std::string>{"20010", "31892", "43430"}));
  EXPECT_EQ(r.call_sign, "CALL     ");
}

TEST(XctdEndToEnd, BadFilesStopNamingTheFileAndWriteNoReport) {
  struct Case {
    const char* name;
    std::string contents;
    std::string answers;
    const char* message;
  };
  const std::string tsk_head = "DATE    ,04/07/15  13:05\nLON 140 30.5 E\nLAT 35 10 N\n";
  const Case cases[] = {
      {"SHORT.CSV", tsk_head + "PROBE\nSERIAL\n", "1\n\n\nY\n", "End of file"},
      {"LETTERS.CSV", "DATE    ,04/O7/15  13:05\n", "1\n\n\nY\n", "Conversion error"},
      {"DROP.CSV", tsk_head, "A1\n", "drop number"},
      {"DATE.EDF",
       "Date of Launch:  O8/01/2015\nTime of Launch:  02:00:15\nSequence #    :  10\n", "\n\nY\n",
       "date of launch"},
      {"TRUNC.EDF",
       "Date of Launch:  08/01/2015\nTime of Launch:  02:00:15\nSequence #    :  10\n"
       "Latitude      :  37 33.08862N\n",
       "\n\nY\n", "End of file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write(c.name, c.contents);
    auto result = run_profsnd({c.name, "X", "X", "CALL", "T.OUT"}, c.answers, dir.path());
    EXPECT_NE(result.exit_code, 0);
    std::string out = result.output;
    std::size_t at = out.find(c.message);
    EXPECT_NE(at, std::string::npos) << out;
    if (std::string(c.message) != "drop number") {
      EXPECT_NE(out.find(c.name, at), std::string::npos) << out;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("T.OUT")));
  }
}

}  // namespace
}  // namespace profsnd
