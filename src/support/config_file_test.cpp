#include "support/config_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "support/file_open.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::ChangeDir;
using testing::read_text;
using testing::TempDir;
using testing::TestRun;

// 72 bytes that differ from each other, with the words the program reads set
// to known values: drop number 17, printer flag 1, display code 4, colour
// flag 1, blank seconds -2 (FE FF).
std::string sample_image() {
  std::string b(72, '\0');
  // Steps of 3 wrap at 256 without repeating within 72 bytes, so a word loaded from the wrong
  // offset shows up.
  for (int i = 0; i < 72; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>(0x80 + 3 * i);
  auto put = [&](int offset, int lo, int hi) {
    b[static_cast<std::size_t>(offset)] = static_cast<char>(lo);
    b[static_cast<std::size_t>(offset + 1)] = static_cast<char>(hi);
  };
  // Word w starts at byte 2 * w, low byte first: the drop number is word 1, blank seconds word 19
  // at byte 38.
  put(2, 17, 0);
  put(16, 1, 0);
  put(38, 0xFE, 0xFF);
  put(48, 4, 0);
  put(70, 1, 0);
  return b;
}

TEST(ConfigFile, LoadsTheBlockAndSavesItBackChangingOnlyTheDropNumber) {
  TempDir dir;
  const std::string image = sample_image();
  dir.write("CFSYS.CFG", image);
  ChangeDir in(dir.path());
  TestRun t;
  EXPECT_EQ(load_config(t.run), 0);
  const SystemConfig& c = t.run.config;
  EXPECT_EQ(c.drop_number(), 17);
  EXPECT_EQ(c.printer_flag(), 1);
  EXPECT_EQ(c.blank_seconds(), -2);
  EXPECT_EQ(c.display_code(), 4);
  EXPECT_EQ(c.colour_flag(), 1);
  // Bytes 0 and 1 keep their pattern values 0x80 and 0x83, which read low byte first give 0x8380.
  EXPECT_EQ(c.file_word0, static_cast<std::int16_t>(0x8380));
  EXPECT_EQ(c.word[0], 0);  // file word 0 lives in its own cell

  t.run.config.drop_number() = 18;
  EXPECT_EQ(save_config(t.run), 0);
  std::string expected = image;
  // 18 fits in the low byte of word 1, so byte 2 alone differs from the loaded image.
  expected[2] = 18;
  EXPECT_EQ(read_text(dir.file("CFSYS.CFG")), expected);
  EXPECT_EQ(t.transcript(), "");
}

TEST(ConfigFile, ShortFileLoadsTheWordsItHolds) {
  TempDir dir;
  // Eleven bytes hold words 0 to 4 and half of word 5; the odd byte is dropped, and the incomplete
  // read gives a nonzero status.
  dir.write("CFSYS.CFG", sample_image().substr(0, 11));
  ChangeDir in(dir.path());
  TestRun t;
  EXPECT_NE(load_config(t.run), 0);
  EXPECT_EQ(t.run.config.drop_number(), 17);
  EXPECT_NE(t.run.config.word[4], 0);
  for (int w = 5; w < 36; ++w) EXPECT_EQ(t.run.config.word[static_cast<std::size_t>(w)], 0) << w;
}

TEST(ConfigFile, NoFileGivesStatusOneAndAZeroConfiguration) {
  TempDir dir;
  ChangeDir in(dir.path());
  TestRun t;
  EXPECT_EQ(load_config(t.run), 1);
  EXPECT_EQ(t.run.config.word, (std::array<std::int16_t, 36>{}));
  EXPECT_FALSE(std::filesystem::exists(dir.file("CFSYS.CFG")));
  // Saving creates it: 72 bytes, file word 0 still 0.
  t.run.config.drop_number() = 5;
  EXPECT_EQ(save_config(t.run), 0);
  std::string expected(72, '\0');
  expected[2] = 5;
  EXPECT_EQ(read_text(dir.file("CFSYS.CFG")), expected);
}

// Lets no file of the process grow past a size, as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // SIGXFSZ would by default end the process; ignored, it lets the write fail with an error code
    // instead. Only the soft limit is lowered, so the destructor may raise it again.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

TEST(ConfigFile, FailedWriteShowsTheWarningAndKeepsTheOldFile) {
  TempDir dir;
  const std::string image = sample_image();
  dir.write("CFSYS.CFG", image);
  ChangeDir in(dir.path());
  TestRun t("n\n");
  ASSERT_EQ(load_config(t.run), 0);
  t.run.config.drop_number() = 18;
  int status = 0;
  {
    // The limit stops writes but not the opening of the existing file, so the failure comes from
    // writing the new image. The scope lifts it before the checks below.
    FileSizeLimit full(0);
    status = save_config(t.run);
  }
  EXPECT_GT(status, 0);
  EXPECT_NE(t.transcript().find("writing  CFSYS.CFG"), std::string::npos);
  EXPECT_EQ(read_text(dir.file("CFSYS.CFG")), image);
  // A single entry in the folder shows that no temporary file was left beside the old
  // configuration.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator{}),
            1);
}

TEST(ConfigFile, FailedOpenShowsTheWarningToo) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("CFSYS.CFG"));
  ChangeDir in(dir.path());
  TestRun t("n\n");
  EXPECT_EQ(load_config(t.run), 1);
  EXPECT_GT(save_config(t.run), 0);
  EXPECT_NE(t.transcript().find("writing  CFSYS.CFG"), std::string::npos);
}

TEST(ConfigFile, NamedPipeOrDeviceIsMissingAtLoadAndAWriteErrorAtSave) {
  for (const char* kind : {"named pipe", "device"}) {
    TempDir dir;
    if (std::string(kind) == "named pipe") ASSERT_EQ(::mkfifo(dir.file("CFSYS.CFG").c_str(), 0600), 0);
    else std::filesystem::create_symlink("/dev/null", dir.file("CFSYS.CFG"));
    ChangeDir in(dir.path());
    TestRun t("n\n");
    ::alarm(20);  // a load that waits for a writer fails the test instead of hanging it
    // open_file looks at the kind of file before opening it, so a pipe without a writer is refused
    // rather than waited on.
    EXPECT_EQ(load_config(t.run), 1) << kind;
    ::alarm(0);
    EXPECT_EQ(t.transcript(), "") << kind;
    EXPECT_GT(save_config(t.run), 0) << kind;
    EXPECT_NE(t.transcript().find("writing  CFSYS.CFG"), std::string::npos) << kind;
    // Left as it was: never replaced by a file.
    EXPECT_FALSE(std::filesystem::is_regular_file(dir.file("CFSYS.CFG"))) << kind;
  }
}

// A CFSYS.CFG that is there but cannot be read (here: no file descriptor
// left while it is loaded) is never written over with a configuration of
// zeros: its printer, display and colour words would be lost.
TEST(ConfigFile, AFileThatCouldNotBeReadIsNotWrittenOver) {
  TempDir dir;
  const std::string image = sample_image();
  dir.write("CFSYS.CFG", image);
  const int code = testing::exit_code_with_file_size_limit(1 << 20, dir.path(), [] {
    TestRun t;
    const int lowest_free = ::dup(0);
    ::close(lowest_free);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t was = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(lowest_free);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 20;
    const int loaded = load_config(t.run);
    limit.rlim_cur = was;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    if (loaded != 1 || t.run.config_read_error != EMFILE) return 21;
    t.run.config.drop_number() = 18;
    if (save_config(t.run) != EMFILE) return 22;
    return t.transcript().empty() ? 0 : 23;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read_text(dir.file("CFSYS.CFG")), image);
}

}  // namespace
}  // namespace profsnd
