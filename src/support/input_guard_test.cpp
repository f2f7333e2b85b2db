#include "support/input_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::ChangeDir;
using testing::TempDir;
using testing::TestRun;

// The names the operator may give for the file of the cast: its own in any
// case, a path to it, another link to it; never another file or one that
// does not exist yet.
TEST(InputGuard, OutputNamingAnInputFileIsFound) {
  TempDir dir;
  ChangeDir here(dir.path());
  dir.write("ship1.hdr", "h");
  dir.write("ship1.asc", "a");
  dir.write("old.tes", "KKXX");
  ASSERT_EQ(::link("ship1.asc", "linked.asc"), 0);
  TestRun t;
  t.run.input_files = {"SHIP1.HDR", "SHIP1.ASC"};
  struct Case {
    const char* output;
    const char* replaced;  // nullptr: none
  } cases[] = {
      {"SHIP1.HDR", "SHIP1.HDR"}, {"ship1.asc", "SHIP1.ASC"}, {"./Ship1.Asc", "SHIP1.ASC"},
      {"LINKED.ASC", "SHIP1.ASC"}, {"OLD.TES", nullptr},       {"NEW.TES", nullptr},
      {"SHIP1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    auto replaced = input_replaced_by(t.run, c.output);
    if (c.replaced) {
      ASSERT_TRUE(replaced);
      EXPECT_EQ(*replaced, c.replaced);
    } else {
      EXPECT_FALSE(replaced);
    }
  }
  // A pass without input files guards nothing.
  t.run.input_files.clear();
  EXPECT_FALSE(input_replaced_by(t.run, "SHIP1.HDR"));
}

}  // namespace
}  // namespace profsnd
