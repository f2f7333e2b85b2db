#include "picture/picture_output.h"

#include <gtest/gtest.h>

namespace profsnd {
namespace {

TEST(PictureFileName, PercentSIsTheReportsNameWithoutItsExtension) {
  const struct {
    const char* setting;
    const char* report;
    const char* picture;
  } cases[] = {
      {"%s.png", "OUT.TES", "OUT.png"},
      {"pictures/%s.svg", "T931231.023", "pictures/T931231.023.svg"},  // the hour stays
      {"%s.png", "T931231.023X", "T931231.png"},
      {"%s.png", "CAST.", "CAST.png"},
      {"%s.pdf", "SHIP/CAST.TES", "SHIP/CAST.pdf"},       // the report's folder stays
      {"%s.png", "OUT.D/TESAC", "OUT.D/TESAC.png"},       // a dot in a folder is no extension
      {"%s.png", ".TES", ".TES.png"},                     // nor a name's leading dot
      {"cast.png", "OUT.TES", "cast.png"},
      {"%s-%s.png", "A.B.C", "A.B-A.B.png"},
      {"100%.png", "OUT.TES", "100%.png"},
      // A folder in the setting takes the report's name alone.
      {"out/%s.png", "out/X.TES", "out/X.png"},
      {"pictures/%s.png", "/data/run/CAST.TES", "pictures/CAST.png"},
      {"/tmp/%s/%s.svg", "a/B.TES", "/tmp/B/B.svg"},
  };
  for (const auto& c : cases) EXPECT_EQ(picture_file_name(c.setting, c.report), c.picture) << c.setting;
}

}  // namespace
}  // namespace profsnd
