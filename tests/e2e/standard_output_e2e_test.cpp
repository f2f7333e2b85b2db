// Standard output that cannot be written (a full disk, here /dev/full) is
// an error of the run with exit code 2 and the system's reason, for the
// help and the version as for a batch run's transcript.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "testkit/run_binary.h"
#include "testkit/test_run.h"

#ifndef PROFSND_BINARY
#define PROFSND_BINARY "profsnd"
#endif

namespace profsnd {
namespace {

using testing::read_text;
using testing::source_path;
using testing::TempDir;

// Exit code of profsnd run by the shell with standard output on /dev/full;
// its standard error in errors.
int run_into_full_disk(const TempDir& dir, const std::string& args, std::string& errors) {
  const std::string command = "cd '" + dir.path() + "' && '" + PROFSND_BINARY + "' " + args +
                              " </dev/null >/dev/full 2>errors";
  const int status = std::system(command.c_str());
  errors = read_text(dir.file("errors"));
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandardOutput, AWriteThatFailsIsAnErrorWithItsReason) {
  TempDir dir;
  dir.write("WORKED.TXT", read_text(source_path("tests/fixtures/tesac/WORKED.TXT")));
  for (const std::string args : {"--help", "--version", "--batch WORKED.TXT M N CALL OUT.DAT"}) {
    std::string errors;
    EXPECT_EQ(run_into_full_disk(dir, args, errors), 2) << args;
    EXPECT_EQ(errors.find("profsnd: standard output: No space left on device\n"), 0u) << args << errors;
  }
  // The report itself was written, and the outcome line is still the last.
  std::string errors;
  run_into_full_disk(dir, "--batch WORKED.TXT M N CALL OUT.DAT", errors);
  EXPECT_TRUE(errors.ends_with("profsnd: WORKED.TXT: report OUT.DAT, 2 levels 2.0-1000.0 m; quality: position 11 km inland\n")) << errors;
  // --quiet writes nothing there.
  EXPECT_EQ(run_into_full_disk(dir, "--batch --quiet WORKED.TXT M N CALL OUT.DAT", errors), 0) << errors;
}

}  // namespace
}  // namespace profsnd
