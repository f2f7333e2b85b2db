// The data-file channel's line reading, and the replacing write of one file
// or a set with what it refuses and what it cleans up.
#include "platform/os/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/break_keys.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::exit_code_with_file_size_limit;
using testing::files_in;
using testing::InodeFlag;
using testing::read_text;
using testing::TempDir;

std::vector<std::string> lines_of(TextFile& f, std::size_t max_chars) {
  std::vector<std::string> lines;
  std::string line;
  while (f.read_line(line, max_chars) == LineRead::ok) lines.push_back(line);
  return lines;
}

// The name as written first; any case only when nothing has that name;
// two names in other cases, at any part of the path, are refused.
TEST(FindFileName, TheExactNameFirstThenTheOneNameInAnyCase) {
  TempDir dir;
  testing::ChangeDir in(dir.path());
  std::filesystem::create_directories("Cruise/leg1");
  std::filesystem::create_directories("twin/a");
  std::filesystem::create_directories("TWIN/a");
  for (const char* f : {"Cruise/leg1/CAST.EDF", "Cruise/leg1/cast.edf", "Cruise/leg1/Only.txt"})
    dir.write(f, "x");
  struct {
    const char* name;
    const char* path;
    std::vector<std::string> twins;
  } cases[] = {
      {"Cruise/leg1/cast.edf", "Cruise/leg1/cast.edf", {}},
      {"CRUISE/LEG1/CAST.EDF", "Cruise/leg1/CAST.EDF", {}},
      {"cruise\\leg1\\only.TXT", "Cruise/leg1/Only.txt", {}},
      {"cruise/leg1/new.tes", "Cruise/leg1/new.tes", {}},  // kept as written, where it would go
      {"cruise/leg1/Cast.edf", "cruise/leg1/Cast.edf", {"Cruise/leg1/CAST.EDF", "Cruise/leg1/cast.edf"}},
      {"Twin/a", "Twin/a", {"TWIN", "twin"}},
  };
  for (const auto& c : cases) {
    const FoundName found = find_file_name(c.name);
    EXPECT_EQ(found.path, c.path) << c.name;
    EXPECT_EQ(found.twins, c.twins) << c.name;
  }
  TextFile f;
  EXPECT_EQ(f.open("cruise/leg1/Cast.edf"), kAmbiguousName);
  EXPECT_EQ(f.open("cruise/leg1/CAST.edf"), kAmbiguousName);
  EXPECT_EQ(f.open("Cruise/leg1/CAST.EDF"), 0);
  EXPECT_EQ(write_file_replacing("cruise/leg1/Cast.edf", "y"), kAmbiguousName);
  EXPECT_EQ(read_text("Cruise/leg1/cast.edf"), "x");
}

TEST(TextFileTest, LineEndsCutsAndTheLastLineWithoutItsEnd) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t max_chars;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"LF and CR LF", "a\nbb\r\n\ncc", 80, {"a", "bb", "", "cc"}},
      {"CRs before the LF go, CRs inside stay", "x\r\r\ny\rz\r\n\r\n", 80, {"x", "y\rz", ""}},
      {"cut to max_chars, the rest consumed", "123456789\nab\n", 4, {"1234", "ab"}},
      {"a cut line ending in CRs", "12\r\r\r\r\r\n", 4, {"12"}},
      {"an empty file", "", 80, {}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("F.TXT", c.text);
    TextFile f;
    ASSERT_EQ(f.open(dir.file("F.TXT")), 0);
    EXPECT_EQ(lines_of(f, c.max_chars), c.lines) << c.what;
    std::string line;
    EXPECT_EQ(f.read_line(line, 80), LineRead::end_of_file) << c.what;
  }
}

TEST(TextFileTest, LinesAcrossManyBlocksStepBackAndRewind) {
  // Lines of every length up to three times the read block, so that line
  // starts and CR LF pairs fall on every side of a block boundary.
  std::string text;
  std::vector<std::string> expected;
  for (std::size_t len = 0; len < 200000; len = len * 3 / 2 + 1) {
    expected.push_back(std::string(len, 'a' + static_cast<char>(len % 26)));
    text += expected.back() + (len % 2 ? "\r\n" : "\n");
  }
  TempDir dir;
  dir.write("BIG.TXT", text);
  TextFile f;
  ASSERT_EQ(f.open(dir.file("BIG.TXT")), 0);
  std::string line, again;
  for (const auto& want : expected) {
    ASSERT_EQ(f.read_line(line, 1 << 20), LineRead::ok);
    ASSERT_EQ(line, want);
    f.step_back();
    ASSERT_EQ(f.read_line(again, 1 << 20), LineRead::ok);
    ASSERT_EQ(again, want);
  }
  EXPECT_EQ(f.read_line(line, 80), LineRead::end_of_file);
  f.rewind();
  EXPECT_EQ(f.read_line(line, 1 << 20), LineRead::ok);
  EXPECT_EQ(line, expected[0]);
}

// Read system calls of this process so far.
long read_calls() {
  std::string io = read_text("/proc/self/io");
  std::size_t at = io.find("syscr: ");
  return at == std::string::npos ? -1 : std::stol(io.substr(at + 7));
}

TEST(TextFileTest, LinesAreReadInBlocksNotOneCallEach) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += " 1234.5 12.34 35.00\n";
  TempDir dir;
  dir.write("CAST.TXT", text);
  TextFile f;
  ASSERT_EQ(f.open(dir.file("CAST.TXT")), 0);
  if (read_calls() < 0) GTEST_SKIP() << "no read counts in /proc/self/io";
  long before = read_calls();
  std::string line;
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(f.read_line(line, 80), LineRead::ok);
    if (i % 7 == 0) f.step_back();
  }
  // 100 kB in 64 kB blocks, and the reads of /proc/self/io itself.
  EXPECT_LE(read_calls() - before, 10);
}

TEST(TextFileTest, OnlyARegularFileOpens) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("PIPE").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("FOLDER"));
  TextFile f;
  EXPECT_EQ(f.open(dir.file("PIPE")), EINVAL);  // at once, with no writer
  EXPECT_EQ(f.open(dir.file("FOLDER")), EISDIR);
  EXPECT_EQ(f.open(dir.file("MISSING")), ENOENT);
  EXPECT_EQ(f.open("/dev/null"), EINVAL);
  EXPECT_FALSE(f.is_open());
}

TEST(ReplacingWriteTest, ReplacesAFileAndRefusesWhatIsNoFile) {
  TempDir dir;
  dir.write("OUT.DAT", "old\n");
  EXPECT_EQ(write_file_replacing(dir.file("OUT.DAT"), "new\n"), 0);
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), "new\n");
  ASSERT_EQ(::mkfifo(dir.file("PIPE").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("FOLDER"));
  EXPECT_EQ(write_file_replacing(dir.file("PIPE"), "x"), EINVAL);
  EXPECT_EQ(write_file_replacing(dir.file("FOLDER"), "x"), EISDIR);
  EXPECT_EQ(file_kind(dir.file("PIPE")), FileKind::other);
  EXPECT_EQ(file_kind(dir.file("FOLDER")), FileKind::folder);
  EXPECT_EQ(file_kind(dir.file("OUT.DAT")), FileKind::regular);
  EXPECT_EQ(file_kind(dir.file("NONE")), FileKind::missing);
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"FOLDER", "OUT.DAT", "PIPE"}));
}

TEST(ReplacingWriteTest, AFileSizeLimitIsAWriteErrorOnceStartUpTrapsIt) {
  TempDir dir;
  dir.write("OUT.DAT", "old report\n");
  // The limit and the signal settings in a child of their own.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    trap_critical_errors();
    struct rlimit none = {0, 0};
    ::setrlimit(RLIMIT_FSIZE, &none);
    ::_exit(write_file_replacing(dir.file("OUT.DAT"), "new report\n") == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), "old report\n");
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"OUT.DAT"}));
}

TEST(ReplacingWriteTest, TemporaryFilesLeftByEarlierRunsAreRemoved) {
  TempDir dir;
  // Left by killed runs an hour ago: ours for OUT.DAT go, the rest stay.
  const std::vector<std::string> old = {".OUT.DAT.tmpAb12Cd", ".OUT.DAT.tmpzzzzzz", ".OUT.DAT.tmp12345",
                                        ".OTHER.tmpAb12Cd", "OUT.DAT.tmpAb12Cd", ".OUT.DAT.tmpAb-2Cd"};
  for (const auto& n : old) {
    dir.write(n, "half");
    struct timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(n).c_str(), times, 0), 0);
  }
  // Written after this run began: another run's write going on now. Its
  // time is set a minute ahead, since a file's time is taken from a coarse
  // clock that can lag the start of a process that reaches here at once.
  dir.write(".OUT.DAT.tmpNOW123", "busy");
  {
    struct timespec ahead[2] = {{::time(nullptr) + 60, 0}, {::time(nullptr) + 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(".OUT.DAT.tmpNOW123").c_str(), ahead, 0), 0);
  }
  // A folder of that name is not ours either.
  std::filesystem::create_directory(dir.file(".OUT.DAT.tmpDIR123"));
  struct timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(".OUT.DAT.tmpDIR123").c_str(), times, 0), 0);

  ASSERT_EQ(write_file_replacing(dir.file("OUT.DAT"), "report\n"), 0);
  EXPECT_EQ(files_in(dir.path()),
            (std::vector<std::string>{".OTHER.tmpAb12Cd", ".OUT.DAT.tmp12345", ".OUT.DAT.tmpAb-2Cd",
                                      ".OUT.DAT.tmpDIR123", ".OUT.DAT.tmpNOW123", "OUT.DAT",
                                      "OUT.DAT.tmpAb12Cd"}));
}

void set_changed_an_hour_ago(const std::string& path) {
  struct timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::string temporary_of(const std::string& base, pid_t pid, const std::string& unique) {
  return "." + base + "." + std::to_string(pid) + ".tmp" + unique;
}

// A temporary file named with its writer's process id goes as soon as that
// process no longer runs, however young the file is.
TEST(ReplacingWriteTest, TemporaryFilesOfWritersThatNoLongerRunAreRemovedAtOnce) {
  TempDir dir;
  pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  // Ended but not yet waited for.
  pid_t zombie = ::fork();
  ASSERT_GE(zombie, 0);
  if (zombie == 0) ::_exit(0);
  // Runs now, but started after the file was last changed: the id was
  // given again.
  pid_t younger = ::fork();
  ASSERT_GE(younger, 0);
  if (younger == 0) {
    ::pause();
    ::_exit(0);
  }
  while (!std::filesystem::exists("/proc/" + std::to_string(zombie) + "/stat") ||
         read_text("/proc/" + std::to_string(zombie) + "/stat").find(") Z") == std::string::npos)
    ::usleep(1000);

  const std::vector<std::string> gone = {temporary_of("OUT.DAT", ended, "Ab12Cd"),
                                         temporary_of("OUT.DAT", zombie, "Zo12Cd"),
                                         temporary_of("OUT.DAT", younger, "Yo12Cd"),
                                         // This process writes one file at a time.
                                         temporary_of("OUT.DAT", ::getpid(), "Me12Cd")};
  // The test's parent runs and is older than the file: it may be writing.
  const std::vector<std::string> kept = {temporary_of("OUT.DAT", ::getppid(), "Li12Cd"),
                                         temporary_of("OTHER", ended, "Ab12Cd"),
                                         "." + std::string("OUT.DAT.x12.tmpAb12Cd")};
  for (const auto& n : gone) dir.write(n, "half");
  for (const auto& n : kept) dir.write(n, "half");
  set_changed_an_hour_ago(dir.file(gone[2]));

  ASSERT_EQ(write_file_replacing(dir.file("OUT.DAT"), "report\n"), 0);
  ::kill(younger, SIGKILL);
  ::waitpid(younger, nullptr, 0);
  ::waitpid(zombie, nullptr, 0);
  std::vector<std::string> expected = kept;
  expected.push_back("OUT.DAT");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files_in(dir.path()), expected);
}

// A set: the first file and its companion (the report and its message).
TEST(FileSetTest, TheOldCompanionGoesWhenTheSetHasNoNewOne) {
  TempDir dir;
  dir.write("OUT.DAT", "old report\n");
  dir.write("OUT.DAT.bufr", "old message");
  auto written = write_file_set({{dir.file("OUT.DAT"), "report 2\n"}, {dir.file("OUT.DAT.bufr"), "message 2"}});
  EXPECT_TRUE(written[0].ok() && written[1].ok());
  EXPECT_EQ(read_text(dir.file("OUT.DAT.bufr")), "message 2");
  written = write_file_set({{dir.file("OUT.DAT"), "report 3\n"}, {dir.file("OUT.DAT.bufr"), std::nullopt}});
  EXPECT_TRUE(written[0].ok() && written[1].ok());
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), "report 3\n");
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"OUT.DAT"}));
  // A folder of the companion's name is none of the set's: it stays, and a
  // new companion cannot go there.
  std::filesystem::create_directory(dir.file("OUT.DAT.bufr"));
  written = write_file_set({{dir.file("OUT.DAT"), "report 4\n"}, {dir.file("OUT.DAT.bufr"), "message 4"}});
  EXPECT_TRUE(written[0].ok());
  EXPECT_EQ(written[1].error, EISDIR);
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), "report 4\n");
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"OUT.DAT", "OUT.DAT.bufr"}));
}

// A file-size limit of 20 bytes: a first file that does not fit keeps the
// old set whole; a companion that does not fit goes without its old file.
TEST(FileSetTest, WhatDoesNotFitDecidesWhatIsPutInPlace) {
  struct Case {
    const char* name;
    std::size_t report, message;  // sizes of the new files
    int first_error, companion_error;
    std::string report_after, message_after;
  };
  const Case cases[] = {
      {"the report does not fit", 30, 10, EFBIG, 0, "old report\n", "old message"},
      {"the message does not fit", 10, 30, 0, EFBIG, std::string(9, 'r') + "\n", "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("OUT.DAT", "old report\n");
    dir.write("OUT.DAT.bufr", "old message");
    int code = exit_code_with_file_size_limit(20, dir.path(), [&] {
      auto w = write_file_set({{"OUT.DAT", std::string(c.report - 1, 'r') + "\n"},
                               {"OUT.DAT.bufr", std::string(c.message, 'm')}});
      if (w[0].error != c.first_error) return 12;
      if (c.first_error == 0 && w[1].error != c.companion_error) return 13;
      if (!w[0].ok() && w[0].failed_at != WriteStep::writing) return 14;
      return 0;
    });
    EXPECT_EQ(code, 0) << "12: first outcome, 13: companion outcome, 14: step";
    EXPECT_EQ(read_text(dir.file("OUT.DAT")), c.report_after);
    const bool message = std::filesystem::exists(dir.file("OUT.DAT.bufr"));
    EXPECT_EQ(message ? read_text(dir.file("OUT.DAT.bufr")) : "(none)", c.message_after);
    EXPECT_EQ(files_in(dir.path()).size(), message ? 2u : 1u);
  }
}

// An old companion that cannot be removed (an immutable file): nothing of
// the new set is put in place, and no temporary file stays.
TEST(FileSetTest, AnOldCompanionThatStaysKeepsTheOldSet) {
  TempDir dir;
  dir.write("OUT.DAT", "old report\n");
  dir.write("OUT.DAT.bufr", "old message");
  InodeFlag immutable(dir.file("OUT.DAT.bufr"), FS_IMMUTABLE_FL);
  if (!immutable.ok()) GTEST_SKIP() << "no immutable files here (needs root and a file system that keeps them)";
  auto written = write_file_set({{dir.file("OUT.DAT"), "new\n"}, {dir.file("OUT.DAT.bufr"), std::nullopt}});
  EXPECT_EQ(written[0].error, EPERM);
  EXPECT_EQ(written[0].failed_at, WriteStep::removing);
  EXPECT_EQ(written[0].path, dir.file("OUT.DAT.bufr"));
  EXPECT_EQ(read_text(dir.file("OUT.DAT")), "old report\n");
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"OUT.DAT", "OUT.DAT.bufr"}));
}

// A name that is a symbolic link is written through: the file the link
// leads to (link after link, each read from its own folder) is replaced, its
// temporary file made beside it, and the link stays. An older companion that
// the set removes goes at its link's file too; a link that leads nowhere gets
// its file made; links in a circle are refused.
TEST(FileSetTest, SymbolicLinksAreWrittenThrough) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("spool"));
  dir.write("spool/TESAC.DAT", "old report\n");
  dir.write("spool/TESAC.DAT.bufr", "old message");
  std::filesystem::create_symlink("spool/TESAC.DAT", dir.file("HOP"));
  std::filesystem::create_symlink("HOP", dir.file("TESAC.DAT"));
  std::filesystem::create_symlink(dir.file("spool/TESAC.DAT.bufr"), dir.file("TESAC.DAT.bufr"));
  std::filesystem::create_symlink("spool/NEW.png", dir.file("P.png"));

  // Where each name is written, the file that is not there yet too.
  EXPECT_TRUE(same_write_target(dir.file("TESAC.DAT"), dir.file("spool/TESAC.DAT")));
  EXPECT_TRUE(same_write_target(dir.file("P.png"), dir.file("spool/NEW.png")));
  EXPECT_FALSE(same_write_target(dir.file("P.png"), dir.file("spool/TESAC.DAT")));

  auto written = write_file_set({{dir.file("TESAC.DAT"), "new report\n"},
                                 {dir.file("TESAC.DAT.bufr"), std::nullopt},
                                 {dir.file("P.png"), "picture"}});
  EXPECT_TRUE(written[0].ok() && written[1].ok() && written[2].ok());
  EXPECT_EQ(read_text(dir.file("spool/TESAC.DAT")), "new report\n");
  EXPECT_EQ(read_text(dir.file("spool/NEW.png")), "picture");
  for (const char* link : {"TESAC.DAT", "HOP", "TESAC.DAT.bufr", "P.png"})
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file(link))) << link;
  EXPECT_EQ(files_in(dir.file("spool")), (std::vector<std::string>{"NEW.png", "TESAC.DAT"}));
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"HOP", "P.png", "TESAC.DAT", "TESAC.DAT.bufr", "spool"}));
  EXPECT_EQ(check_writable(dir.file("TESAC.DAT")), 0);

  std::filesystem::create_symlink("LOOP2", dir.file("LOOP1"));
  std::filesystem::create_symlink("LOOP1", dir.file("LOOP2"));
  EXPECT_EQ(write_file_replacing(dir.file("LOOP1"), "x"), ELOOP);
  EXPECT_EQ(check_writable(dir.file("LOOP1")), ELOOP);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("LOOP1")));
}

// What can be written is said before anything is: a regular file or a new
// name in a folder that takes files; a folder, a named pipe or a device (also
// behind a link) is refused with its reason.
TEST(FileSetTest, OnlyARegularFileOrANewNameCanBeWritten) {
  TempDir dir;
  dir.write("OLD.DAT", "old");
  std::filesystem::create_directory(dir.file("FOLDER"));
  ASSERT_EQ(::mkfifo(dir.file("PIPE").c_str(), 0600), 0);
  std::filesystem::create_symlink("PIPE", dir.file("TO_PIPE"));
  const struct {
    std::string name;
    int error;
  } cases[] = {
      {dir.file("OLD.DAT"), 0},           {dir.file("NEW.DAT"), 0},
      {dir.file("FOLDER"), EISDIR},       {dir.file("PIPE"), EINVAL},
      {dir.file("TO_PIPE"), EINVAL},      {"/dev/null", EINVAL},
      {"/dev/full", EINVAL},              {dir.file("NOWHERE/NEW.DAT"), ENOENT},
      {dir.file("OLD.DAT/NEW.DAT"), ENOTDIR},
  };
  for (const auto& c : cases) EXPECT_EQ(check_writable(c.name), c.error) << c.name;
}

// Two writers of the same set at once (two runs given the same names): one
// whole set is put in place after the other, so the folder ends with one
// writer's set, never a report of one beside the picture of the other.
TEST(FileSetTest, TwoWritersOfOneSetAtOncePutOneWholeSetInPlace) {
  TempDir dir;
  auto set_of = [&](const std::string& who) {
    return std::vector<SetFile>{{dir.file("R"), who}, {dir.file("R.bufr"), who}, {dir.file("P.png"), who}};
  };
  const std::vector<SetFile> sets[] = {set_of("a"), set_of("b")};
  for (int round = 0; round < 150; ++round) {
    std::atomic<int> ready = 0;
    auto writer = [&](int k) {
      ++ready;
      while (ready < 2) {
      }
      write_file_set(sets[k]);
    };
    std::thread a(writer, 0), b(writer, 1);
    a.join();
    b.join();
    const std::string report = read_text(dir.file("R"));
    ASSERT_EQ(read_text(dir.file("R.bufr")), report) << "round " << round;
    ASSERT_EQ(read_text(dir.file("P.png")), report) << "round " << round;
  }
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"P.png", "R", "R.bufr"}));
}

}  // namespace
}  // namespace profsnd
