// Impossible dates and times through the real binary, one cast of each
// input kind: the format error names the item and its text, no report is
// written and the run ends with exit code 1.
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
using testing::fixture_with;

// Each row takes a fixture, swaps one piece of its text for an impossible value and runs the
// binary on it in batch mode. The expected record quotes the offending text, so a row passes only
// when the run stops on the item that was changed and not on some other error.
TEST(CastTimeEndToEnd, ImpossibleDatesAndTimesGiveNoReport) {
  struct Case {
    const char* kind;
    // For the Sea-Bird pair this is the bare name SHIP1, while the record expected back names
    // SHIP1.HDR, the file of the pair that holds the bad item.
    const char* input;  // argument A
    // Name and content of each file to put in the folder: two for a Sea-Bird pair, one for the
    // other kinds.
    std::vector<std::pair<std::string, std::string>> files;
    std::string record;
  };
  // The three SHIP1 rows share this unchanged data file, since only their header is altered.
  const std::string ship1_asc = read_text(source_path("tests/fixtures/seabird/SHIP1.ASC"));
  // The quoted part differs by kind: the TSK row expects the whole line around 81:00, the Sippican
  // row just 08:69:38, and the blanked header an empty pair of quotes.
  const std::vector<Case> cases = {
      {"fixed-column, month 32", "CAST.TXT",
       {{"CAST.TXT", fixture_with("tesac/WORKED.TXT", " 123193", " 321293")}},
       "*** ERROR Format error in the date (\"321293\") of header file: CAST.TXT"},
      {"fixed-column, blank header", "CAST.TXT",
       {{"CAST.TXT", fixture_with("tesac/WORKED.TXT", " 123193 2305 45 30 N 065 30 W", "   ")}},
       "*** ERROR Format error in the longitude (\"\") of header file: CAST.TXT"},
      {"Sea-Bird pair, a number too many", "SHIP1",
       {{"SHIP1.HDR", fixture_with("seabird/SHIP1.HDR", "Dec 31 1999 22:10:00", "Jun 1   9 2024 20:26:44")},
        {"SHIP1.ASC", ship1_asc}},
       "*** ERROR Format error in the upload time (\"Jun 1   9 2024 20:26:44\") of header file: SHIP1.HDR"},
      {"Sea-Bird pair, no month", "SHIP1",
       {{"SHIP1.HDR", fixture_with("seabird/SHIP1.HDR", "Dec 31 1999 22:10:00", "Xyz 31 1999 22:10:00")},
        {"SHIP1.ASC", ship1_asc}},
       "*** ERROR Format error in the upload time (\"Xyz 31 1999 22:10:00\") of header file: SHIP1.HDR"},
      {"Sea-Bird pair, time zone 99", "SHIP1",
       {{"SHIP1.HDR", fixture_with("seabird/SHIP1.HDR", "Time Zone: -5", "Time Zone: 99")},
        {"SHIP1.ASC", ship1_asc}},
       "*** ERROR Format error in the time zone (\"99\") of header file: SHIP1.HDR"},
      {".cnv, time zone -13", "BED0302.CNV",
       {{"BED0302.CNV", fixture_with("layouts/BED0302.CNV", "** Station:", "** Time Zone: -13\n** Station:")}},
       "*** ERROR Format error in the time zone (\"-13\") of header file: BED0302.CNV"},
      {".cnv, upload minute 99", "BED0302.CNV",
       {{"BED0302.CNV", fixture_with("layouts/BED0302.CNV", "Oct 15 2003 11:38:38", "Oct 15 2003 07:99:38")}},
       "*** ERROR Format error in the upload time (\"Oct 15 2003 07:99:38\") of header file: BED0302.CNV"},
      {"TSK, hour 81", "XCTD1.CSV",
       {{"XCTD1.CSV", fixture_with("startup/XCTD1.CSV", "13:05", "81:00")}},
       "*** ERROR Format error in the time (\"DATE    ,04/07/15  81:00\") of header file: XCTD1.CSV"},
      {"Sippican, minute 69", "T7.EDF",
       {{"T7.EDF", fixture_with("edf/mk21/T7_00070.EDF", "23:32:02", "08:69:38")}},
       "*** ERROR Format error in the time of launch (\"08:69:38\") of header file: T7.EDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // A new folder for each row keeps an OUT.DAT or input left by one row from deciding the result
    // of the next.
    TempDir dir;
    for (const auto& [name, text] : c.files) dir.write(name, text);
    // The answer text is empty, so the arguments alone must carry the run to its end.
    auto r = run_profsnd({"--batch", c.input, "M", "N", "CALL", "OUT.DAT", ".01", ".04"}, "", dir.path(),
                         {}, 30);
    EXPECT_EQ(r.exit_code, 1) << r.output << r.errors;
    EXPECT_NE(r.output.find(c.record), std::string::npos) << c.record << "\n" << r.output;
    EXPECT_NE(r.output.find("Return code 1\n"), std::string::npos) << r.output;
    // The report must be missing from the screen output as well as from the disk, which the next
    // check covers.
    EXPECT_EQ(r.output.find("TESAC output is:"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT")));
  }
}

}  // namespace
}  // namespace profsnd
