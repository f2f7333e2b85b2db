#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/instrument_readers.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TempDir;
using testing::TestRun;

TEST(FixedHeader, FieldsFromTheirColumnsStoredAsTheyStand) {
  TempDir dir;
  // Hemisphere letters in small letters are the letters (kept as they
  // stand, an "n" would give the report's southern quadrant); blanks inside
  // fields are ignored.
  dir.write("CAST.TXT",
            "x0615 2-1412/38y47zn 071 29:w and the rest\n"
            "    2.0  1234 3510\n"
            "    5.0 12.30 35.20\n");
  TestRun t("\n");
  ASSERT_EQ(t.run.data_file.open(dir.file("CAST.TXT")), 0);
  read_fixed_header(t.run);
  const StationHeader& h = t.run.header;
  EXPECT_EQ(h.month, 6);
  EXPECT_EQ(h.day, 15);
  EXPECT_EQ(h.year, 2002);
  EXPECT_EQ(h.hour, 14);
  EXPECT_EQ(h.minute, 12);
  EXPECT_EQ(h.lat_degrees, 38);
  EXPECT_EQ(h.lat_minutes, 47);
  EXPECT_EQ(h.lat_hemisphere, 'N');
  EXPECT_EQ(h.lon_degrees, 71);
  EXPECT_EQ(h.lon_minutes, 29);
  EXPECT_EQ(h.lon_hemisphere, 'W');
  // Nothing of the header is echoed; the loader's record comes first.
  EXPECT_EQ(t.transcript().rfind("Read    2 depths.", 0), 0u) << t.transcript();
  ASSERT_EQ(h.level_count, 2);
  EXPECT_FLOAT_EQ(t.run.profile.temperature(1), 12.34f);
  EXPECT_FLOAT_EQ(t.run.profile.salinity(1), 35.10f);
  EXPECT_FLOAT_EQ(t.run.profile.temperature(2), 12.30f);
}

// A header whose date, time or position cannot be a cast's, or that does
// not hold them at all, names each failing item with its columns and loads
// nothing: the pass makes no report.
TEST(FixedHeader, DamagedOrMissingItemsAreFormatErrorsAndNoData) {
  struct Item {
    std::string name, text;
  };
  const std::vector<Item> every_item = {{"date", ""}, {"time", ""}, {"latitude", ""}, {"longitude", ""}};
  struct Case {
    std::string header;
    std::vector<Item> errors;
  } cases[] = {
      {" 321524 2026 38 47 N 071 29 W", {{"date", "321524"}}},
      {" 131524 2026 38 47 N 071 29 W", {{"date", "131524"}}},
      {" 000124 2026 38 47 N 071 29 W", {{"date", "000124"}}},
      {" 023023 2026 38 47 N 071 29 W", {{"date", "023023"}}},
      {" 022999 2026 38 47 N 071 29 W", {{"date", "022999"}}},
      {" 043124 2026 38 47 N 071 29 W", {{"date", "043124"}}},
      {" 061524 2460 38 47 N 071 29 W", {{"time", "2460"}}},
      {" 061524 8100 38 47 N 071 29 W", {{"time", "8100"}}},
      {" 061524 1299 38 47 N 071 29 W", {{"time", "1299"}}},
      {" 321524 2599 38 47 N 071 29 W", {{"date", "321524"}, {"time", "2599"}}},
      // A number missing, or one that is no number.
      {" 061524 12   38 47 N 071 29 W", {{"time", "12"}}},
      {" 06  24 1200 38 47 N 071 29 W", {{"date", "06  24"}}},
      {" 06x524 1200 38 47 N 071 29 W", {{"date", "06x524"}}},
      {" 061524 1200 38 47   071 29 W", {{"latitude", "38 47"}}},
      {" 061524 1200 38 47 N     29 W", {{"longitude", "    29 W"}}},
      {"", every_item},
      {std::string(40, ' '), every_item},
      // A data line where the header belongs.
      {"    2.0 12.34 35.10", {{"date", "   2.0"}, {"time", "12.3"}, {"latitude", " 35.10"}, {"longitude", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    TempDir dir;
    dir.write("CAST.TXT", c.header + "\n    2.0  1234 3510\n    5.0 12.30 35.20\n");
    TestRun t("\n");
    t.run.header.month = 4;
    t.run.header.lat_degrees = 10;
    ASSERT_EQ(t.run.data_file.open(dir.file("CAST.TXT")), 0);
    read_fixed_header(t.run);
    const StationHeader& h = t.run.header;
    EXPECT_EQ(h.status, 1);
    EXPECT_EQ(h.level_count, 0);
    EXPECT_EQ(h.month, 4);  // nothing of this header is stored
    EXPECT_EQ(h.lat_degrees, 10);
    std::string expected;
    for (const Item& e : c.errors)
      expected += "*** ERROR Format error in the " + e.name + " (\"" + e.text + "\") of header file: " +
                  dir.file("CAST.TXT") + "\n";
    EXPECT_EQ(t.transcript(), expected);
    const Item& first = c.errors.front();
    EXPECT_EQ(t.run.refusal_reason, "format error in the " + first.name + " (" + first.text + ")");
  }
}

}  // namespace
}  // namespace profsnd
