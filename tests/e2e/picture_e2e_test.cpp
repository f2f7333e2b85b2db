// The picture beside the report, through the real binary: named by the
// option or the settings file, in the format its extension names, drawn
// only after a report, and a picture that cannot be made leaving the report
// as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/run_binary.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::batch_words;
using testing::outcome_line;
using testing::read_text;
using testing::run_profsnd;
using testing::source_path;
using testing::TempDir;
using testing::has;

void copy_casts(const TempDir& dir) {
  for (const char* name : {"WORKED.TXT", "ONELEVEL.TXT"})
    dir.write(name, read_text(source_path(std::string("tests/fixtures/tesac/") + name)));
  dir.write("SECOND.TXT", read_text(source_path("tests/fixtures/tesac/WORKED.TXT")));
}


// WORKED.TXT's position lies 11 km inside New Brunswick.
const std::string kReportLevels = ", 2 levels 2.0-1000.0 m; quality: position 11 km inland";

// A folder of casts run one by one with the settings file's picture gives a
// picture for each report, named after it; an option names another file and
// another format.
TEST(PictureRun, EveryReportGetsThePictureItsSettingsName) {
  TempDir dir;
  copy_casts(dir);
  dir.write("profsnd.conf", "picture = %s.png\nbufr-centre = 78\n");
  for (const char* cast : {"WORKED", "SECOND"}) {
    auto r = run_profsnd(batch_words({}, std::string(cast) + ".TXT", std::string(cast) + ".TES"), "", dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.output << r.errors;
    EXPECT_TRUE(has(r.output, "\nPicture output is: " + std::string(cast) + ".png")) << r.output;
    EXPECT_EQ(outcome_line(r.errors), "profsnd: " + std::string(cast) + ".TXT: report " + cast +
                                        ".TES and picture " + cast + ".png" + kReportLevels);
    EXPECT_EQ(read_text(dir.file(std::string(cast) + ".png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
  }

  std::filesystem::create_directory(dir.file("pictures"));
  const struct {
    std::string picture, file, magic;
  } formats[] = {{"pictures/%s.svg", "pictures/OUT.svg", "<?xml"}, {"cast.PDF", "cast.PDF", "%PDF-"}};
  for (const auto& f : formats) {
    auto r = run_profsnd(batch_words({"--bufr", "--picture", f.picture}, "WORKED.TXT", "OUT.TES"), "", dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.output << r.errors;
    EXPECT_EQ(outcome_line(r.errors),
              "profsnd: WORKED.TXT: report OUT.TES and message OUT.TES.bufr and picture " + f.file + kReportLevels);
    EXPECT_EQ(read_text(dir.file(f.file)).substr(0, f.magic.size()), f.magic);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.png")));
}

// A pass that writes no report draws no picture, and an older picture of
// that name stays as it was.
TEST(PictureRun, NoReportNoPicture) {
  TempDir dir;
  copy_casts(dir);
  dir.write("ONE.png", "an older picture");
  auto r = run_profsnd(batch_words({"--picture", "ONE.png"}, "ONELEVEL.TXT", "ONE.TES"), "", dir.path());
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_TRUE(has(outcome_line(r.errors), "ONELEVEL.TXT: no report: ")) << r.errors;
  EXPECT_FALSE(has(r.output, "Picture")) << r.output;
  EXPECT_EQ(read_text(dir.file("ONE.png")), "an older picture");
}

// A picture that cannot be written is said, ends the run with 1 and leaves
// the report as a run without a picture writes it; an older picture of the
// name is removed, since it shows another cast. (A name that cannot take a
// picture at all is refused before the pass: see the output files' tests.)
TEST(PictureRun, APictureThatCannotBeWrittenLeavesTheReport) {
  TempDir plain;
  copy_casts(plain);
  ASSERT_EQ(run_profsnd(batch_words({}, "WORKED.TXT", "OUT.TES"), "", plain.path()).exit_code, 0);
  const std::string report = read_text(plain.file("OUT.TES"));

  // A file-size limit lets the report through and stops the picture.
  TempDir dir;
  copy_casts(dir);
  dir.write("P.png", "an older picture");
  testing::ProfsndProcess::Options options;
  options.file_size_limit = 2000;
  testing::ProfsndProcess run(batch_words({"--picture", "P.png"}, "WORKED.TXT", "OUT.TES"), dir.path(), options);
  EXPECT_EQ(run.wait(), 1) << run.output();
  EXPECT_TRUE(has(run.output(), "TESAC output is: OUT.TES\n*** ERROR Picture not written: File too large\n"
                                "*** ERROR Writing File: P.png\n"))
      << run.output();
  EXPECT_TRUE(run.output().ends_with("profsnd: WORKED.TXT: report OUT.TES" + kReportLevels +
                                     "; no picture: Picture not written: File too large\n"))
      << run.output();
  EXPECT_EQ(read_text(dir.file("OUT.TES")), report);
  EXPECT_FALSE(std::filesystem::exists(dir.file("P.png")));
}

// A report named like its picture keeps the report.
TEST(PictureRun, ThePictureNeverReplacesTheReport) {
  TempDir dir;
  copy_casts(dir);
  auto r = run_profsnd(batch_words({"--picture", "%s.PNG"}, "WORKED.TXT", "C.PNG"), "", dir.path());
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_TRUE(has(r.output, "\n*** ERROR The picture would replace the report: C.PNG\n")) << r.output;
  EXPECT_TRUE(read_text(dir.file("C.PNG")).starts_with("KKXX")) << read_text(dir.file("C.PNG"));
}

}  // namespace
}  // namespace profsnd
