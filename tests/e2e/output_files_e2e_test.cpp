// The output files through the real binary: names that cannot take them
// refused before the pass, a full disk said with the system's reason, and
// names that are symbolic links written through.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/run_binary.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::batch_words;
using testing::files_in;
using testing::outcome_line;
using testing::read_text;
using testing::run_profsnd;
using testing::source_path;
using testing::TempDir;
using testing::has;

const char kReport[] = "KKXX311232305/745300653088882200023254343512210003040543491CALL     \n";
const char kDialog[] = "Limit                  Actual";


void prepare(const TempDir& dir) {
  dir.write("WORKED.TXT", read_text(source_path("tests/fixtures/tesac/WORKED.TXT")));
  std::filesystem::create_directory(dir.file("FOLDER"));
  ASSERT_EQ(::mkfifo(dir.file("PIPE").c_str(), 0600), 0);
}

// A report, message or picture name that is no regular file and no new name
// is refused before the dialog, with the system's reason; a batch run ends
// with exit code 2 and nothing written.
TEST(OutputFiles, ANameThatCannotTakeTheFileIsRefusedBeforeThePass) {
  const struct Case {
    std::vector<std::string> options;
    const char* report;
    const char* said;  // the file and its reason
    const char* stop;
  } cases[] = {
      {{}, "PIPE", "PIPE: not a regular file", "Batch run: the report cannot be written there."},
      {{}, "/dev/full", "/dev/full: not a regular file", "Batch run: the report cannot be written there."},
      {{}, "/dev/null", "/dev/null: not a regular file", "Batch run: the report cannot be written there."},
      {{}, "FOLDER", "FOLDER: Is a directory", "Batch run: the report cannot be written there."},
      {{"--bufr"}, "PIPE.TES", "PIPE.TES.bufr: Is a directory", "Batch run: the report cannot be written there."},
      {{"--picture", "PIPE.png"}, "OUT.TES", "PIPE.png: not a regular file", "The picture cannot be written there."},
      {{"--picture", "FOLDER.svg"}, "OUT.TES", "FOLDER.svg: Is a directory", "The picture cannot be written there."},
      {{"--picture", "NOWHERE/P.png"}, "OUT.TES", "NOWHERE/P.png: No such file or directory",
       "The picture cannot be written there."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    TempDir dir;
    prepare(dir);
    std::filesystem::create_directory(dir.file("PIPE.TES.bufr"));
    std::filesystem::create_directory(dir.file("FOLDER.svg"));
    ASSERT_EQ(::mkfifo(dir.file("PIPE.png").c_str(), 0600), 0);
    auto r = run_profsnd(batch_words(c.options, "WORKED.TXT", c.report), "", dir.path(), {}, 20);
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_TRUE(has(r.output, "*** ERROR Opening File: " + std::string(c.said) + "\n*** ERROR " + c.stop))
        << r.output;
    EXPECT_FALSE(has(r.output, kDialog)) << r.output;
    EXPECT_EQ(outcome_line(r.errors), "profsnd: WORKED.TXT: no report: cannot write " + std::string(c.said));
    EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"FOLDER", "FOLDER.svg", "PIPE", "PIPE.TES.bufr", "PIPE.png",
                                                         "WORKED.TXT"}));
  }
}

// At the console the output name is asked again, as for a folder that is not
// there.
TEST(OutputFiles, TheConsoleAsksAgainForANameThatCannotTakeTheReport) {
  TempDir dir;
  prepare(dir);
  // The new name, "Show entire trace" N, ten limit rows, the loader's and
  // the selection's pauses, "Plot profiles" N, ENTER after the table, and N
  // at the change question.
  const std::string answers = "OUT.DAT\nN\n" + std::string(12, '\n') + "N\n\nN\n";
  auto r = run_profsnd({"WORKED.TXT", "M", "N", "CALL", "/dev/full", ".01", ".04"}, answers, dir.path(), {}, 20);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  const auto refused = r.output.find("*** ERROR Opening File: /dev/full: not a regular file\n");
  ASSERT_NE(refused, std::string::npos) << r.output;
  EXPECT_LT(refused, r.output.find(kDialog)) << r.output;
  EXPECT_TRUE(has(r.output, "TESAC output is: OUT.DAT\n")) << r.output;
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), kReport);
}

// A report name that is a link (the transmission system's spool) is
// replaced at the link's file, and the link stays; so does the picture's.
TEST(OutputFiles, ALinkedReportIsReplacedAtItsFile) {
  TempDir dir;
  dir.write("WORKED.TXT", read_text(source_path("tests/fixtures/tesac/WORKED.TXT")));
  std::filesystem::create_directory(dir.file("spool"));
  dir.write("spool/TESAC.DAT", "KKXX an older report\n");
  dir.write("spool/P.png", "an older picture");
  std::filesystem::create_symlink("spool/TESAC.DAT", dir.file("TESAC.DAT"));
  std::filesystem::create_symlink(dir.file("spool/P.png"), dir.file("P.png"));
  auto r = run_profsnd(batch_words({"--picture", "P.png"}, "WORKED.TXT", "TESAC.DAT"), "", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output << r.errors;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("TESAC.DAT")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("P.png")));
  EXPECT_EQ(read_text(dir.file("spool/TESAC.DAT")), kReport);
  EXPECT_EQ(read_text(dir.file("spool/P.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(files_in(dir.file("spool")), (std::vector<std::string>{"P.png", "TESAC.DAT"}));
  EXPECT_EQ(outcome_line(r.errors),
            "profsnd: WORKED.TXT: report TESAC.DAT and picture P.png, 2 levels 2.0-1000.0 m; quality: position 11 km inland");
}

// A small file system in memory, filled up; mounting one needs root and a
// system that lets the test mount.
class FullDisk {
 public:
  FullDisk() {
    if (::geteuid() != 0) return;
    if (::mount("profsnd-test", dir_.path().c_str(), "tmpfs", 0, "size=64k") != 0) return;
    mounted_ = true;
    std::FILE* f = std::fopen(dir_.file("FILLER").c_str(), "wb");
    if (!f) return;
    const std::string block(1024, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
    // What a half-filled block left is taken too.
    f = std::fopen(dir_.file("FILLER2").c_str(), "wb");
    if (f) {
      while (std::fputc('x', f) != EOF && std::fflush(f) == 0) {
      }
      std::fclose(f);
    }
  }
  ~FullDisk() {
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  bool mounted_ = false;
};

TEST(OutputFiles, AFullDiskIsSaidWithTheSystemsReason) {
  FullDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and the right to mount)";
  TempDir casts;
  casts.write("WORKED.TXT", read_text(source_path("tests/fixtures/tesac/WORKED.TXT")));
  const std::string cast = casts.file("WORKED.TXT");
  auto r = run_profsnd(batch_words({}, cast, "OUT.DAT"), "", disk.dir().path());
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_TRUE(has(r.output,
                  "*** ERROR Report not written: No space left on device\n*** ERROR Writing File: OUT.DAT\n"))
      << r.output;
  EXPECT_EQ(outcome_line(r.errors), "profsnd: " + cast + ": no report: Report not written: No space left on device");
  EXPECT_EQ(files_in(disk.dir().path()), (std::vector<std::string>{"FILLER", "FILLER2"}));
}

// Batch runs ended by SIGTERM or SIGKILL at random moments: the report,
// the message and the picture are one set, so the folder never holds the new
// report beside the older message or picture (a kill may leave a member
// missing and temporary files, never a stale one).
TEST(OutputFiles, TerminationsAndKillsNeverLeaveTheNewReportBesideAnOlderPicture) {
  const std::vector<std::string> args = batch_words({"--bufr", "--picture", "P.png"}, "WORKED.TXT", "OUT.DAT");
  auto prepare_set = [](const TempDir& dir) {
    dir.write("WORKED.TXT", read_text(source_path("tests/fixtures/tesac/WORKED.TXT")));
    dir.write("OUT.DAT", "KKXX an older report\n");
    dir.write("OUT.DAT.bufr", "an older message");
    dir.write("P.png", "an older picture");
  };
  std::string new_message, new_picture;
  std::chrono::microseconds whole{0};
  {
    TempDir dir;
    prepare_set(dir);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run_profsnd(args, "", dir.path()).exit_code, 0);
    whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    new_message = read_text(dir.file("OUT.DAT.bufr"));
    new_picture = read_text(dir.file("P.png"));
  }
  auto member = [](const TempDir& dir, const char* name) {
    return std::filesystem::exists(dir.file(name)) ? read_text(dir.file(name)) : std::string("(none)");
  };
  std::mt19937 random(2029);
  int new_reports = 0;
  for (int attempt = 0; attempt < 40; ++attempt) {
    const bool kill = attempt % 2 == 1;
    SCOPED_TRACE(std::string(kill ? "SIGKILL" : "SIGTERM") + ", attempt " + std::to_string(attempt));
    TempDir dir;
    prepare_set(dir);
    {
      testing::ProfsndProcess run(args, dir.path());
      std::this_thread::sleep_for(std::chrono::microseconds(random() % (whole.count() * 3 / 2 + 1)));
      run.signal(kill ? SIGKILL : SIGTERM);
      run.wait();
    }
    const std::string report = member(dir, "OUT.DAT"), message = member(dir, "OUT.DAT.bufr"),
                      picture = member(dir, "P.png");
    const bool fresh = report == kReport;
    ASSERT_TRUE(fresh || report == "KKXX an older report\n") << report;
    EXPECT_TRUE(message == (fresh ? new_message : "an older message") || message == "(none)") << message;
    EXPECT_TRUE(picture == (fresh ? new_picture : "an older picture") || picture == "(none)")
        << picture.substr(0, 20);
    new_reports += fresh;
  }
  std::printf("%d of 40 runs ended with the new report\n", new_reports);
}

}  // namespace
}  // namespace profsnd
