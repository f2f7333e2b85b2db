/*
 * Runs write_products against a fake file system that logs its steps, fails a chosen step on a
 * chosen path, and can stop the pass before a chosen change. The usual setup is a folder holding a
 * complete set of cast 1, over which the products of cast 2 are written, so a member left from the
 * wrong cast shows in its text. After the pass the tests compare the folder, the console
 * transcript and the outcome rows of the run. The last test repeats the pass with the stop moved
 * on by one change each time, until a pass runs to its end.
 */
#include "support/output_stage.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "runtime/console_records.h"
#include "testkit/fake_file_system.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::FakeFileSystem;
using testing::FakeStop;
using testing::TestRun;

// A kind other than the three below leaves label and what empty, which the fourth product of the
// stop test relies on being acceptable. With nullopt as bytes the row still counts as asked for,
// so a caller that wants it unasked or refused has to set that itself.
Product row(const std::string& kind, const std::string& name, std::optional<std::string> bytes) {
  Product p;
  p.kind = kind;
  p.name = name;
  p.bytes = std::move(bytes);
  if (kind == "report") p.label = "TESAC", p.what = "Report", p.says_opening = true;
  if (kind == "message") p.label = "BUFR", p.what = "BUFR file";
  if (kind == "picture") p.label = "Picture", p.what = "Picture";
  return p;
}

// The three products of cast n, the report showing its table.
std::vector<Product> cast(int n) {
  // The digit of the cast lands at index 5 of each text ("cast 2 report"), where the stop test
  // reads it. A number of two digits or a changed prefix would break that reading.
  const std::string c = "cast " + std::to_string(n);
  std::vector<Product> products = {row("report", "R", c + " report"), row("message", "R.bufr", c + " message"),
                                   row("picture", "P.png", c + " picture")};
  // The report gets a show and the message a record, so the transcript tells the two kinds of
  // console output apart and fixes where each falls relative to its row's outcome line.
  products[0].show = [](Run& r) { write_record(r.console(), " (the station and its levels)"); };
  products[1].records = {" BUFR: a note"};
  return products;
}

// The starting point of the tests: a whole older set under the very names the new cast uses, so
// that each file must be replaced, removed or left standing on purpose.
FakeFileSystem folder_with_cast_1() {
  FakeFileSystem fs;
  fs.folders = {""};
  fs.files = {{"R", "cast 1 report"}, {"R.bufr", "cast 1 message"}, {"P.png", "cast 1 picture"}};
  return fs;
}

// One line per outcome in the order of Run::products. Written is looked at first, then failed;
// what remains was refused and reads " not: " with its reason. A row that was not asked for has no
// line.
std::string outcomes(const Run& run) {
  std::string s;
  for (const ProductOutcome& p : run.products)
    s += p.kind + (p.written ? " written" : p.failed ? " failed: " + p.reason : " not: " + p.reason) + "\n";
  return s;
}

TEST(OutputStage, EveryTemporaryThenTheOldMembersGoThenTheRenamesThenTheConsole) {
  FakeFileSystem fs = folder_with_cast_1();
  TestRun t;
  const StageResult result = write_products(t.run, cast(2), fs);
  EXPECT_TRUE(result.first_written);
  EXPECT_FALSE(result.any_failed);
  // The order carries the guarantee. Temporaries come first, so a full disk is met while the old
  // set is whole. The old companions go before the first rename, or the new report would stand
  // beside the message of cast 1. The old R has no removal of its own: its rename replaces it.
  EXPECT_EQ(fs.log, (std::vector<std::string>{
                        "hold . . .", "write .R.tmp1", "write .R.bufr.tmp2", "write .P.png.tmp3", "remove R.bufr",
                        "remove P.png", "sync ", "rename .R.tmp1 R", "rename .R.bufr.tmp2 R.bufr",
                        "rename .P.png.tmp3 P.png"}));
  EXPECT_EQ(fs.files, (std::map<std::string, std::string>{
                          {"R", "cast 2 report"}, {"R.bufr", "cast 2 message"}, {"P.png", "cast 2 picture"}}));
  // The records are written with a leading blank that the transcript does not carry, hence " BUFR:
  // a note" in cast() and "BUFR: a note" here.
  EXPECT_EQ(t.transcript(),
            "(the station and its levels)\nTESAC output is: R\nBUFR: a note\nBUFR output is: R.bufr\n"
            "Picture output is: P.png\n");
  EXPECT_EQ(outcomes(t.run), "report written\nmessage written\npicture written\n");
}

// A product that was not made, or not asked for, takes its older file away:
// it shows another cast. A name that is not the product's is never touched.
TEST(OutputStage, AProductNotMadeTakesItsOlderFileAway) {
  // Each case edits the rows of cast(2) before the pass. The report stays good in all four, so
  // first_written holds throughout and the console text can leave out the report's own two lines.
  struct Case {
    const char* name;
    void (*change)(std::vector<Product>&);
    std::map<std::string, std::string> files;
    std::string console;  // after the report's lines
    std::string outcome;
    bool failed;
  };
  const Case cases[] = {
      {"message not asked for",
       [](std::vector<Product>& p) { p[1] = row("message", "R.bufr", std::nullopt), p[1].asked = false; },
       {{"R", "cast 2 report"}, {"P.png", "cast 2 picture"}},
       "Picture output is: P.png\n",
       "report written\npicture written\n",
       false},
      {"message refused",
       [](std::vector<Product>& p) {
         // Bytes missing with a refusal and no failure: the outcome reads "not:", the record alone
         // explains it, and any_failed stays false.
         p[1].bytes.reset();
         p[1].refusal = "no call sign";
         p[1].records = {" BUFR: no message: no call sign."};
       },
       {{"R", "cast 2 report"}, {"P.png", "cast 2 picture"}},
       "BUFR: no message: no call sign.\nPicture output is: P.png\n",
       "report written\nmessage not: no call sign\npicture written\n",
       false},
      {"picture not drawn",
       [](std::vector<Product>& p) {
         // Bytes missing with a failure: two error lines follow, the second naming the file, and
         // any_failed turns true although the report and message are in place.
         p[2].bytes.reset();
         p[2].failure = "Picture not drawn: no cairo";
       },
       {{"R", "cast 2 report"}, {"R.bufr", "cast 2 message"}},
       "BUFR: a note\nBUFR output is: R.bufr\n*** ERROR Picture not drawn: no cairo\n"
       "*** ERROR Writing File: P.png\n",
       "report written\nmessage written\npicture failed: Picture not drawn: no cairo\n",
       true},
      {"picture named like the report",
       [](std::vector<Product>& p) {
         // The picture row now names R, so no row speaks for P.png and the picture of cast 1 stays
         // in the folder.
         p[2] = row("picture", "R", std::nullopt);
         p[2].failure = "The picture would replace the report: R";
         // A row without bytes normally has the older file of its name removed, which here would
         // be the report itself. This mark keeps the stage away from the name.
         p[2].name_refused = true;
       },
       {{"R", "cast 2 report"}, {"R.bufr", "cast 2 message"}, {"P.png", "cast 1 picture"}},
       "BUFR: a note\nBUFR output is: R.bufr\n*** ERROR The picture would replace the report: R\n"
       "*** ERROR Writing File: R\n",
       "report written\nmessage written\npicture failed: The picture would replace the report: R\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem fs = folder_with_cast_1();
    std::vector<Product> products = cast(2);
    c.change(products);
    TestRun t;
    const StageResult result = write_products(t.run, products, fs);
    EXPECT_TRUE(result.first_written);
    EXPECT_EQ(result.any_failed, c.failed);
    EXPECT_EQ(fs.files, c.files);
    EXPECT_EQ(t.transcript(), "(the station and its levels)\nTESAC output is: R\n" + c.console);
    EXPECT_EQ(outcomes(t.run), c.outcome);
  }
}

// Each step that can fail names the system's reason on the console and in
// the outcome. A report that is not written puts nothing in place (after a
// failed rename the old report stands alone); a companion that is not
// written goes without its older file.
TEST(OutputStage, EveryFailedStepSaysWhy) {
  struct Case {
    // Step and path together pick the operation that fails; error is the errno value whose system
    // text, in the wording of glibc, has to appear in both console and outcome.
    WriteStep step;
    std::string path;
    int error;
    std::map<std::string, std::string> files;
    std::string console;
    std::string outcome;
  };
  // Expected wherever the report fails while it is opened, written or synced, since those steps
  // come before the first removal.
  const std::map<std::string, std::string> old_set = folder_with_cast_1().files;
  // The first two rows fail at the same step and differ in the error alone: EACCES ends with
  // "Opening File:", ENOSPC with "Writing File:". So says_opening does not settle the wording by
  // itself; a full disk is reported as a writing fault even when it strikes at opening.
  const Case cases[] = {
      {WriteStep::opening, "R", EACCES, old_set,
       "*** ERROR Report not written: Permission denied\n*** ERROR Opening File: R\n",
       "report failed: Report not written: Permission denied\n"},
      {WriteStep::opening, "R", ENOSPC, old_set,
       "*** ERROR Report not written: No space left on device\n*** ERROR Writing File: R\n",
       "report failed: Report not written: No space left on device\n"},
      {WriteStep::writing, "R", ENOSPC, old_set,
       "*** ERROR Report not written: No space left on device\n*** ERROR Writing File: R\n",
       "report failed: Report not written: No space left on device\n"},
      {WriteStep::syncing, "R", EIO, old_set,
       "*** ERROR Report not written: Input/output error\n*** ERROR Writing File: R\n",
       "report failed: Report not written: Input/output error\n"},
      // The older message went first: the folder holds the old cast less one member.
      {WriteStep::removing, "P.png", EPERM, {{"R", "cast 1 report"}, {"P.png", "cast 1 picture"}},
       "*** ERROR Removing File: P.png: Operation not permitted\n*** ERROR Writing File: R\n",
       "report failed: Removing File: P.png: Operation not permitted\n"},
      {WriteStep::renaming, "R", EXDEV, {{"R", "cast 1 report"}},
       "*** ERROR Renaming File: .R.tmp1 to R: Invalid cross-device link\n*** ERROR Writing File: R\n",
       "report failed: Renaming File: .R.tmp1 to R: Invalid cross-device link\n"},
      {WriteStep::writing, "P.png", ENOSPC, {{"R", "cast 2 report"}, {"R.bufr", "cast 2 message"}},
       "(the station and its levels)\nTESAC output is: R\nBUFR: a note\nBUFR output is: R.bufr\n"
       "*** ERROR Picture not written: No space left on device\n*** ERROR Writing File: P.png\n",
       "report written\nmessage written\npicture failed: Picture not written: No space left on device\n"},
      {WriteStep::renaming, "R.bufr", EIO, {{"R", "cast 2 report"}, {"P.png", "cast 2 picture"}},
       "(the station and its levels)\nTESAC output is: R\nBUFR: a note\n"
       "*** ERROR Renaming File: .R.bufr.tmp2 to R.bufr: Input/output error\n*** ERROR Writing File: R.bufr\n"
       "Picture output is: P.png\n",
       "report written\nmessage failed: Renaming File: .R.bufr.tmp2 to R.bufr: Input/output error\n"
       "picture written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(static_cast<int>(c.step)) + " " + std::to_string(c.error));
    FakeFileSystem fs = folder_with_cast_1();
    fs.failures[{c.step, c.path}] = c.error;
    TestRun t;
    const StageResult result = write_products(t.run, cast(2), fs);
    // This holds for a failed companion as well as for a failed report; first_written is what
    // separates the two.
    EXPECT_TRUE(result.any_failed);
    EXPECT_EQ(fs.files, c.files);
    EXPECT_EQ(t.transcript(), c.console);
    EXPECT_EQ(outcomes(t.run), c.outcome);
    // Without its leader the set is not put in place, and the report's reason must also reach the
    // run as refusal_reason. The comparison rebuilds the whole outcome text, so it also shows that
    // the report's line is the single one expected.
    if (!result.first_written) {
      EXPECT_EQ("report failed: " + t.run.refusal_reason + "\n", c.outcome);
    }
  }
}

// A pass stopped before any one of its changes (a kill at that moment): the
// folder holds no report beside a message or picture of another cast. A
// member may be missing, never stale.
TEST(OutputStage, AStopAtAnyMomentNeverLeavesTheReportBesideAnotherCast) {
  // Here a case may alter the folder as well as the rows, to add a failure, an older file or a
  // link.
  struct Case {
    const char* name;
    void (*change)(std::vector<Product>&, FakeFileSystem&);
  };
  const Case cases[] = {
      {"all three", [](std::vector<Product>&, FakeFileSystem&) {}},
      {"no message asked",
       [](std::vector<Product>& p, FakeFileSystem&) {
         p[1] = row("message", "R.bufr", std::nullopt), p[1].asked = false;
       }},
      {"picture not drawn", [](std::vector<Product>& p, FakeFileSystem&) { p[2].bytes.reset(), p[2].failure = "x"; }},
      {"picture's disk full",
       [](std::vector<Product>&, FakeFileSystem& fs) { fs.failures[{WriteStep::writing, "P.png"}] = ENOSPC; }},
      {"a fourth product",
       [](std::vector<Product>& p, FakeFileSystem& fs) {
         // Shows that the order holds for a longer list: a row of a kind the helper does not know,
         // with an older file of its own to be cleared away.
         p.push_back(row("profile", "R.nc", "cast 2 profile"));
         fs.files["R.nc"] = "cast 1 profile";
       }},
      {"message in another folder",
       [](std::vector<Product>& p, FakeFileSystem& fs) {
         // The message's name becomes a link to a file in a second folder, and the plain file of
         // that name is erased. The old message can then be reached through the link, and the set
         // spans two folders.
         fs.folders.insert("spool");
         fs.files["spool/R.bufr"] = "cast 1 message";
         fs.links["R.bufr"] = "spool/R.bufr";
         fs.files.erase("R.bufr");
         (void)p;
       }},
  };
  for (const Case& c : cases) {
    // Stop 0 ends the pass before its first change, stop 1 before the second, and so on. Folder,
    // rows and run are built anew each round, so one stopped pass cannot colour the next.
    for (std::size_t stop = 0;; ++stop) {
      SCOPED_TRACE(std::string(c.name) + ", stopped before change " + std::to_string(stop));
      FakeFileSystem fs = folder_with_cast_1();
      std::vector<Product> products = cast(2);
      c.change(products, fs);
      fs.stop_before = stop;
      TestRun t;
      bool stopped = false;
      try {
        write_products(t.run, products, fs);
      } catch (const FakeStop&) {
        stopped = true;
      }
      // Collects the cast digits found in the folder. The new temporaries are written while the
      // old set still stands, so the rule can hold only for what visible() reports, not for each
      // file on the disk.
      std::set<char> casts;
      for (const auto& [name, bytes] : fs.visible()) casts.insert(bytes[5]);
      EXPECT_LE(casts.size(), 1u) << ::testing::PrintToString(fs.visible());
      // A pass that was not stopped has met each change of this case, so the loop ends. It must
      // have delivered the new report, or a stage that wrote nothing would satisfy the check
      // above.
      if (!stopped) {
        EXPECT_EQ(fs.files.at("R"), "cast 2 report");
        break;
      }
      // Ends the test should the stop keep firing; without this bound the loop has no other way
      // out.
      ASSERT_LT(stop, 20u);
    }
  }
}

}  // namespace
}  // namespace profsnd
