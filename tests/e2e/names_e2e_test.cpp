// File names as a Linux user gives them: paths of any length, and the file
// of the exact name before any other letter case.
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
using testing::copy_fixture;
using testing::has;

// Fed to the batch runs in these tests although the arguments already answer every question, so an
// expected result can't depend on a prompt.
const std::string kStrayInput = "Y\nY\nY\n";

// The three runs share one deep input and one folder; their report names differ only near the end,
// where a cut name would lose the difference.
TEST(Names, LongPathsAreReadAndWrittenWhole) {
  TempDir dir;
  const std::string folder = "reports_of_the_north_atlantic_section_and_the_labrador_sea_1";
  ASSERT_EQ(folder.size(), 60u);
  // The folder has to exist before the runs, because a report name in a missing folder is refused
  // as an open error.
  std::filesystem::create_directory(dir.file(folder));
  // The input 200 characters deep, the reports 60 characters into a folder.
  const std::string input = std::string(90, 'c') + "/" + std::string(98, 'd') + "/WORKED.TXT";
  // 90 + 1 + 98 + 11 for "/WORKED.TXT" gives 200, and each part stays below the 255 bytes Linux
  // allows for one name.
  ASSERT_EQ(input.size(), 200u);
  copy_fixture(dir, "tesac/WORKED.TXT", input);
  for (const char* station : {"001", "002", "003"}) {
    // 60 characters of folder and 16 of "/station_001.TES" make a 76-character report name.
    const std::string report = folder + "/station_" + station + ".TES";
    auto r = run_profsnd({"--batch", input, "M", "N", "CALL", report, ".01", ".04"}, kStrayInput, dir.path(),
                         {}, 30);
    EXPECT_EQ(r.exit_code, 0) << r.output << r.errors;
    // The outcome line carries the report name whole, unlike the station table.
    EXPECT_TRUE(has(r.errors, "report " + report)) << r.errors;
    // The station table shortens what it shows, visibly.
    EXPECT_TRUE(has(r.output, "Input CTD file: ...dddd")) << r.output;
    // The end of the path is what survives the shortening, so the file name can still be read
    // beside the date.
    EXPECT_TRUE(has(r.output, "d/WORKED.TXT 12/31/93")) << r.output;
  }
  std::vector<std::string> written;
  for (const auto& e : std::filesystem::directory_iterator(dir.file(folder)))
    written.push_back(e.path().filename().string());
  // directory_iterator gives its entries in no set order, so they are sorted before the
  // comparison.
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"station_001.TES", "station_002.TES", "station_003.TES"}));
}

TEST(Names, ANameTheSystemCannotTakeIsRefusedWithItsReason) {
  TempDir dir;
  // 304 characters in a single name, over the 255-byte limit, so the system itself refuses it.
  const std::string too_long = std::string(300, 'x') + ".TXT";
  auto r = run_profsnd({"--batch", too_long, "M", "N", "CALL", "OUT.DAT"}, kStrayInput, dir.path(), {}, 30);
  EXPECT_EQ(r.exit_code, 2) << r.output;
  EXPECT_TRUE(has(r.output, "File name too long")) << r.output;
  // With a readable input in place, only the report name can make the second run fail.
  copy_fixture(dir, "tesac/WORKED.TXT", "WORKED.TXT");
  r = run_profsnd({"--batch", "WORKED.TXT", "M", "N", "CALL", too_long}, kStrayInput, dir.path(), {}, 30);
  EXPECT_EQ(r.exit_code, 2) << r.output;
  EXPECT_TRUE(has(r.output, "File name too long")) << r.output;
}

TEST(Names, TheExactNameIsReadAndTwinsInOtherCasesAreRefused) {
  TempDir dir;
  copy_fixture(dir, "edf/mk21/oce_xbt.edf", "xbt.edf");
  // A different cast from the one in xbt.edf, so the report shows which of the twins was read.
  copy_fixture(dir, "edf/mk21/T7_00070.EDF", "XBT.EDF");
  copy_fixture(dir, "edf/mk21/T7_00070.EDF", "alone/T7.EDF");
  struct Case {
    std::string typed;
    std::string read;  // the file the report comes from; empty: refused
  } cases[] = {
      {"xbt.edf", "xbt.edf"},
      {"XBT.EDF", "XBT.EDF"},
      {"Xbt.edf", ""},
      {"alone/t7.edf", "alone/T7.EDF"},  // one file in another case: the DOS habit
      {"ALONE/T7.EDF", "alone/T7.EDF"},
  };
  for (const Case& c : cases) {
    // A report left by the case before would make the check that a refused run writes nothing
    // fail.
    std::filesystem::remove(dir.file("OUT.DAT"));
    auto r = run_profsnd({"--batch", c.typed, "X", "X", "CALL", "OUT.DAT"}, kStrayInput, dir.path(), {}, 30);
    if (c.read.empty()) {
      EXPECT_EQ(r.exit_code, 2) << c.typed << r.output;
      // The twins are listed with capitals first, as in byte order, whatever order the folder
      // gives them in.
      EXPECT_TRUE(has(r.output, "*** ERROR Opening Input File: Xbt.edf: more than one file has this name in "
                                "other letter cases: XBT.EDF, xbt.edf\n"))
          << r.output;
      EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT")));
      continue;
    }
    // For alone/t7.edf and ALONE/T7.EDF the record must show alone/T7.EDF, with folder and file
    // both in their disk case.
    EXPECT_EQ(r.exit_code, 0) << c.typed << r.output;
    // The records name the file as it is on the disk.
    EXPECT_TRUE(has(r.output, "Input CTD file: " + c.read + " ")) << c.typed << r.output;
    const std::string report = read_text(dir.file("OUT.DAT"));
    // The same cast read by its exact disk name gives the report to compare with; the typed
    // spelling must not change a byte.
    auto alone = run_profsnd({"--batch", c.read, "X", "X", "CALL", "ALONE.DAT"}, kStrayInput, dir.path(), {}, 30);
    EXPECT_EQ(report, read_text(dir.file("ALONE.DAT"))) << c.typed;
  }
}

TEST(Names, AnOutputNameWithTwinsInOtherCasesIsRefusedNamingThem) {
  TempDir dir;
  copy_fixture(dir, "tesac/WORKED.TXT", "WORKED.TXT");
  // Neither twin is spelled Out.tes, so no exact match can settle which one to replace.
  for (const char* twin : {"OUT.TES", "out.TES"}) dir.write(twin, "old\n");
  auto r = run_profsnd({"--batch", "WORKED.TXT", "M", "N", "CALL", "Out.tes"}, kStrayInput, dir.path(), {}, 30);
  EXPECT_EQ(r.exit_code, 2) << r.output;
  const std::string said = "Out.tes: more than one file has this name in other letter cases: OUT.TES, out.TES";
  EXPECT_TRUE(has(r.output, "*** ERROR Opening File: " + said + "\n")) << r.output;
  EXPECT_TRUE(has(r.errors, "no report: cannot write " + said + "\n")) << r.errors;
  // Both twins keep their old text, so the refusal comes before either is touched.
  EXPECT_EQ(read_text(dir.file("OUT.TES")), "old\n");
  EXPECT_EQ(read_text(dir.file("out.TES")), "old\n");
}

TEST(Names, BothFilesOfASeaBirdPairAreFoundByTheExactNameFirst) {
  TempDir dir;
  // The pair is given by its stem alone, and both halves are in lower case on the disk.
  copy_fixture(dir, "seabird/SHIP1.HDR", "ship1.hdr");
  copy_fixture(dir, "seabird/SHIP1.ASC", "ship1.asc");
  auto r = run_profsnd({"--batch", "ship1", "X", "X", "CALL", "OUT.DAT"}, kStrayInput, dir.path(), {}, 30);
  EXPECT_EQ(r.exit_code, 0) << r.output << r.errors;
  EXPECT_TRUE(has(r.output, "Input CTD file: ship1.asc ")) << r.output;
  // A partner in two cases is refused like any name.
  copy_fixture(dir, "seabird/SHIP1.ASC", "SHIP1.ASC");
  // The data file is looked for as ship1.ASC, which matched ship1.asc alone in the first run but
  // now fits two files and equals neither.
  r = run_profsnd({"--batch", "ship1", "X", "X", "CALL", "OUT.DAT"}, kStrayInput, dir.path(), {}, 30);
  EXPECT_EQ(r.exit_code, 2) << r.output;
  EXPECT_TRUE(has(r.output, "ship1.ASC: more than one file has this name in other letter cases: SHIP1.ASC, ship1.asc")) << r.output;
}

// A report that replaces a file of its name in other letter cases is named
// as that file is on the disk, in the records and the outcome line.
TEST(Names, AReportReplacedInAnotherCaseIsNamedAsOnTheDisk) {
  TempDir dir;
  copy_fixture(dir, "tesac/WORKED.TXT", "WORKED.TXT");
  dir.write("OUT.TES", "old\n");
  // In the picture name %s becomes the report's name without its extension, so OUT.TES gives
  // OUT.png, while the message adds .bufr to the whole name.
  auto r = run_profsnd({"--batch", "--bufr", "--picture", "%s.png", "WORKED.TXT", "M", "N", "CALL", "out.tes"},
                       kStrayInput, dir.path(), {}, 30);
  EXPECT_EQ(r.exit_code, 0) << r.output << r.errors;
  EXPECT_TRUE(has(r.output, "File to send to OBSN: OUT.TES ")) << r.output;
  EXPECT_TRUE(has(r.output, "TESAC output is: OUT.TES\n")) << r.output;
  EXPECT_TRUE(has(r.errors, ": report OUT.TES and message OUT.TES.bufr and picture OUT.png,")) << r.errors;
  EXPECT_NE(read_text(dir.file("OUT.TES")), "old\n");
  // The full listing shows that no second out.tes appeared beside OUT.TES and that the message and
  // picture follow the disk spelling.
  EXPECT_EQ(testing::files_in(dir.path()),
            (std::vector<std::string>{"OUT.TES", "OUT.TES.bufr", "OUT.png", "WORKED.TXT"}));
}

// The last dot of ../cruise.2024/SHIP1 is in the folder, so taking an extension from the whole
// path would find ".2024/SHIP1" and miss that the name is a bare stem.
TEST(Names, ASeaBirdPairInAFolderWithADotIsAPair) {
  TempDir dir;
  copy_fixture(dir, "seabird/SHIP1.HDR", "cruise.2024/SHIP1.HDR");
  copy_fixture(dir, "seabird/SHIP1.ASC", "cruise.2024/SHIP1.ASC");
  std::filesystem::create_directory(dir.file("work"));
  auto r = run_profsnd({"--batch", "../cruise.2024/SHIP1", "X", "X", "CALL", "OUT.DAT"}, kStrayInput,
                       dir.file("work"), {}, 30);
  EXPECT_EQ(r.exit_code, 0) << r.output << r.errors;
  EXPECT_TRUE(has(r.output, "Input CTD file: ../cruise.2024/SHIP1.ASC ")) << r.output;
  // The report goes to the folder the run was started in, not beside the cast.
  EXPECT_TRUE(std::filesystem::exists(dir.file("work/OUT.DAT")));
}

}  // namespace
}  // namespace profsnd
