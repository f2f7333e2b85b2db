// Positions through the real binary: a latitude past the pole or a
// longitude past the date line is refused by every reader, the pole itself
// reads, and --position refuses what it cannot read as typed, naming it.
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

// One real run of the binary for each row: a fixture with its position text replaced goes into a
// folder of its own, and the console, the exit code and the output file tell whether the reader
// took it. A refused row must show its message, end with 1 and leave no OUT.DAT; for a row that
// reads, only the console is looked at.
TEST(PositionEndToEnd, PastThePoleOrTheDateLineInEveryReader) {
  struct Case {
    const char* kind;
    // The Sea-Bird pair is named without an extension, SHIP1 for SHIP1.HDR and SHIP1.ASC; the
    // other rows give the full file name.
    const char* input;  // argument A
    // Name and text of each file the run needs, written before it starts; the names must agree
    // with the input argument.
    std::vector<std::pair<std::string, std::string>> files;
    bool reads;          // the position reads (else the cast gets no report)
    std::string record;  // shown on the console
  };
  // Only the header carries the position under test, so the three pairs share one unchanged data
  // file.
  const std::string ship1_asc = read_text(source_path("tests/fixtures/seabird/SHIP1.ASC"));
  // Used both ways: refused rows expect it on the console, rows that read must not show it. The
  // fixed-column reader words its refusal differently and quotes the text, so those rows spell out
  // their own message.
  const std::string position_error = "Position format error.  Edit header before transmit.";
  // This record has blank latitude and longitude, so its rows fill in both and put just one past
  // its limit: 90 00.10N goes with 140 00.00E, and 35 00.00N with 180 00.10E.
  const char* tsk_record_from = "20220620,103555,           ,            ,";
  // The refused values lie just past the limit, so that rounding before the comparison would show.
  // 90 0.10 N is 90.0017 degrees, w180 00 01 is one second or 0.0003 degrees over, and 90 0.00001N
  // would round to exactly 90 at two decimals of a minute. The rows at exactly 90 and 180 hold the
  // other side: the limit itself is allowed.
  const std::vector<Case> cases = {
      {"Sea-Bird pair, 90 0.10 N", "SHIP1",
       {{"SHIP1.HDR", fixture_with("seabird/SHIP1.HDR", "60 30.00 N", "90 0.10 N")}, {"SHIP1.ASC", ship1_asc}},
       false, position_error},
      {"Sea-Bird pair, 180 0.10 W", "SHIP1",
       {{"SHIP1.HDR", fixture_with("seabird/SHIP1.HDR", "025 15.00 W", "180 0.10 W")}, {"SHIP1.ASC", ship1_asc}},
       false, position_error},
      {"Sea-Bird pair, the pole", "SHIP1",
       {{"SHIP1.HDR", fixture_with("seabird/SHIP1.HDR", "60 30.00 N", "90 00.00 N")}, {"SHIP1.ASC", ship1_asc}},
       true, "Position read= 90  0.00 N"},
      {".cnv, N90 0.1", "BED0302.CNV",
       {{"BED0302.CNV", fixture_with("layouts/BED0302.CNV", "N44 41.056", "N90 0.1")}}, false, position_error},
      {".cnv, 180 degrees and a second", "BED0302.CNV",
       {{"BED0302.CNV", fixture_with("layouts/BED0302.CNV", "w63 38.633", "w180 00 01")}}, false, position_error},
      {".cnv, the date line", "BED0302.CNV",
       {{"BED0302.CNV", fixture_with("layouts/BED0302.CNV", "w63 38.633", "w180 00.000")}}, true,
       "Position read=180  0.00 W"},
      {"TSK, 90 0.5 N", "XCTD1.CSV",
       {{"XCTD1.CSV", fixture_with("startup/XCTD1.CSV", "35 10.25 N", "90 0.5 N")}}, false, position_error},
      {"TSK, 180 30.5 E", "XCTD1.CSV",
       {{"XCTD1.CSV", fixture_with("startup/XCTD1.CSV", "140 30.5 E", "180 30.5 E")}}, false, position_error},
      {"TSK header record, 90 00.10N", "MK150.CTD",
       {{"MK150.CTD", fixture_with("layouts/MK150.CTD", tsk_record_from,
                              "20220620,103555, 90 00.10N  , 140 00.00E ,")}},
       false, position_error},
      {"TSK header record, 180 00.10E", "MK150.CTD",
       {{"MK150.CTD", fixture_with("layouts/MK150.CTD", tsk_record_from,
                              "20220620,103555, 35 00.00N  , 180 00.10E ,")}},
       false, position_error},
      {"Sippican fixed columns, 90 00.10N", "FIXED.EDF",
       {{"FIXED.EDF", fixture_with("edf/fixed_columns.edf", "47 49.33N", "90 00.10N")}}, false, position_error},
      {"Sippican fixed columns, 180 0.5W", "FIXED.EDF",
       {{"FIXED.EDF", fixture_with("edf/fixed_columns.edf", "125 22.5W", "180 0.5W")}}, false, position_error},
      {"MK21 export, 90 0.00001N", "FIELDS.EDF",
       {{"FIELDS.EDF", fixture_with("edf/data_fields.edf", "48 3.11320N", "90 0.00001N")}}, false,
       position_error},
      {"MK21 export, 180 0.1W", "FIELDS.EDF",
       {{"FIELDS.EDF", fixture_with("edf/data_fields.edf", "126 27.82070W", "180 0.1W")}}, false,
       position_error},
      {"fixed-column, 90 01 N", "CAST.TXT",
       {{"CAST.TXT", fixture_with("tesac/WORKED.TXT", "45 30 N", "90 01 N")}}, false,
       "*** ERROR Format error in the latitude (\"90 01 N\") of header file: CAST.TXT"},
      {"fixed-column, 180 01 W", "CAST.TXT",
       {{"CAST.TXT", fixture_with("tesac/WORKED.TXT", "065 30 W", "180 01 W")}}, false,
       "*** ERROR Format error in the longitude (\"180 01 W\") of header file: CAST.TXT"},
      {"fixed-column, the pole", "CAST.TXT",
       {{"CAST.TXT", fixture_with("tesac/WORKED.TXT", "45 30 N", "90 00 N")}}, true,
       "90 00 N  065 30 W"},
      // A hemisphere letter in small letters is the letter; any other one
      // would put the cast in another quadrant without a word.
      {"fixed-column, small letters", "CAST.TXT",
       {{"CAST.TXT", fixture_with("tesac/WORKED.TXT", "45 30 N 065 30 W", "45 30 n 065 30 w")}}, true,
       "45 30 N  065 30 W"},
      {"fixed-column, no hemisphere letter", "CAST.TXT",
       {{"CAST.TXT", fixture_with("tesac/WORKED.TXT", "45 30 N", "45 30 X")}}, false,
       "*** ERROR Format error in the latitude (\"45 30 X\") of header file: CAST.TXT"},
      {"fixed-column, a longitude letter of a latitude", "CAST.TXT",
       {{"CAST.TXT", fixture_with("tesac/WORKED.TXT", "065 30 W", "065 30 S")}}, false,
       "*** ERROR Format error in the longitude (\"065 30 S\") of header file: CAST.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // A new folder for each row, since an OUT.DAT left by a row that reads would fail the check of
    // a refused row after it.
    TempDir dir;
    for (const auto& [name, text] : c.files) dir.write(name, text);
    auto r = run_profsnd({"--batch", c.input, "M", "N", "CALL", "OUT.DAT", ".01", ".04"}, "", dir.path(),
                         {}, 30);
    // Checked for both kinds of row: the position as read, or the refusal.
    EXPECT_NE(r.output.find(c.record), std::string::npos) << c.record << "\n" << r.output;
    if (c.reads) {
      EXPECT_EQ(r.output.find(position_error), std::string::npos) << r.output;
      continue;
    }
    // Exit code 1 is a cast refused during the pass; an option refused before the pass ends with
    // 2, as the next test expects.
    EXPECT_EQ(r.exit_code, 1) << r.output << r.errors;
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT"))) << r.output;
  }
}

// --position as a shell script gives it: refused before the run, with the
// text and the reason, when it cannot be read as typed.
TEST(PositionEndToEnd, PositionOptionTable) {
  // The reason is searched for as a part of the message, so a row may give just its beginning: the
  // first row of numbers run into the letter has the whole sentence, the two after it the opening
  // words.
  struct Case {
    const char* text;
    const char* reason;  // nullptr: taken
  } cases[] = {
      {"47 30.5 N 010 15.2 E", nullptr},
      {"N47 30.5 E10 15.2", nullptr},
      {"47 30 15 S 010 15 30 W", nullptr},
      {"90 0 N 180 0 W", nullptr},
      {"-47 30 N 010 15 E", "a sign (-) is no part of a position"},
      {"47 30 N +010 15 E", "a sign (+) is no part of a position"},
      {"47 30,5 N 010 15.2 E", "a decimal comma: write the fraction with a point"},
      {"47 30 N 010 15 E 5", "a number too many or out of its place"},
      {"47 30 10 5 N 010 15 E", "a number too many or out of its place"},
      {"5 N47 30 E10 15", "a number too many or out of its place"},
      {"90 0.1 N 0 0 E", "a latitude past the pole (90 00 at most)"},
      {"90 0 1 S 0 0 E", "a latitude past the pole (90 00 at most)"},
      {"91 0 N 0 0 E", "a latitude past the pole (90 00 at most)"},
      {"10 0 N 180 0.1 E", "a longitude past the date line (180 00 at most)"},
      {"47 30.5 010 15.2 E", "not a position"},
      {"4730.5N 01015.2E", "the numbers run into the hemisphere letter: write degrees, minutes and the letter "
                           "apart, separated by blanks (47 30.5 N 010 15.2 E)"},
      {"47 30.5 N 01015.2E", "the numbers run into the hemisphere letter"},
      {"N4730.5 E01015.2", "the numbers run into the hemisphere letter"},
  };
  // This cast has a valid position of its own, 45 30 N 065 30 W, so a refusal can come only from
  // the option.
  const std::string cast = read_text(source_path("tests/fixtures/tesac/WORKED.TXT"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    dir.write("CAST.TXT", cast);
    // The position is a single argument with its blanks inside, as a quoted text in a shell would
    // arrive.
    auto r = run_profsnd({"--position", c.text, "--batch", "CAST.TXT", "M", "N", "CALL", "OUT.DAT", ".01",
                          ".04"},
                         "", dir.path(), {}, 30);
    if (!c.reason) {
      EXPECT_EQ(r.exit_code, 0) << r.errors;
      continue;
    }
    // Exit code 2 sets a refused option apart from a cast that gives no report, which ends with 1.
    EXPECT_EQ(r.exit_code, 2) << r.errors;
    // The message must quote the text exactly as typed, for example --position "91 0 N 0 0 E":
    // followed by the reason, and it belongs on the error stream, not in the console record.
    EXPECT_NE(r.errors.find("--position \"" + std::string(c.text) + "\": " + c.reason), std::string::npos)
        << r.errors;
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.DAT")));
  }
}

}  // namespace
}  // namespace profsnd
