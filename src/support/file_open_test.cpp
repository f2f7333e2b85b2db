/*
 * Checks the status codes and reads of the file layer on real files. File names are given without
 * a folder, so each test first makes its own temporary folder the current one.
 */
#include "support/file_open.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::ChangeDir;
using testing::TempDir;

TEST(OpenFile, OldFileThatIsMissingGivesMinusOne) {
  TempDir dir;
  ChangeDir in(dir.path());
  ByteFile file;
  // 99 is neither 0 nor kFileMissing, so the status check cannot pass on a value left unset.
  int status = 99;
  EXPECT_FALSE(open_file(file, "CFSYS.CFG", status, "OLD"));
  EXPECT_EQ(status, kFileMissing);
  EXPECT_FALSE(file.is_open());
  EXPECT_FALSE(std::filesystem::exists(dir.file("CFSYS.CFG")));
}

TEST(OpenFile, UnknownFileIsCreatedWhenMissing) {
  TempDir dir;
  ChangeDir in(dir.path());
  ByteFile file;
  int status = 99;
  EXPECT_TRUE(open_file(file, "CFSYS.CFG", status, "UNKNOWN"));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("CFSYS.CFG")));
}

TEST(OpenFile, FindsTheFileWhateverTheCaseOfItsName) {
  TempDir dir;
  dir.write("cfsys.cfg", "abc");
  ChangeDir in(dir.path());
  ByteFile file;
  int status = 99;
  ASSERT_TRUE(open_file(file, "CFSYS.CFG", status, "OLD"));
  EXPECT_EQ(status, 0);
  unsigned char bytes[8];
  std::size_t got = 0;
  // Eight bytes are asked of a three-byte file: the end is reported and the three bytes still
  // count in got.
  EXPECT_EQ(file.read(bytes, sizeof bytes, got), kEndOfFile);
  EXPECT_EQ(got, 3u);
  // Opening for writing leaves an existing file as it is.
  ASSERT_TRUE(open_file(file, "CFSYS.CFG", status, "UNKNOWN"));
  file.close();
  EXPECT_EQ(testing::read_text(dir.file("cfsys.cfg")), "abc");
}

TEST(OpenFile, AFolderOfThatNameIsAnOpenError) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("CFSYS.CFG"));
  ChangeDir in(dir.path());
  ByteFile file;
  int status = 0;
  EXPECT_FALSE(open_file(file, "CFSYS.CFG", status, "OLD"));
  // With "OLD" a folder counts as a missing file; "UNKNOWN" gives a positive error number instead.
  EXPECT_EQ(status, kFileMissing);
  EXPECT_FALSE(open_file(file, "CFSYS.CFG", status, "UNKNOWN"));
  EXPECT_GT(status, 0);
}

}  // namespace
}  // namespace profsnd
