#include <gtest/gtest.h>

#include <string>

#include "profile/instrument_readers.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TempDir;
using testing::TestRun;

TEST(FixedHeader, FieldsFromTheirColumnsStoredAsTheyStand) {
  TempDir dir;
  // Lower-case hemisphere letters are kept; blanks inside fields are ignored.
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
  EXPECT_EQ(h.year, 2);
  EXPECT_EQ(h.hour, 14);
  EXPECT_EQ(h.minute, 12);
  EXPECT_EQ(h.lat_degrees, 38);
  EXPECT_EQ(h.lat_minutes, 47);
  EXPECT_EQ(h.lat_hemisphere, 'n');
  EXPECT_EQ(h.lon_degrees, 71);
  EXPECT_EQ(h.lon_minutes, 29);
  EXPECT_EQ(h.lon_hemisphere, 'w');
  // Nothing of the header is echoed; the loader's record comes first.
  EXPECT_EQ(t.transcript().rfind("Read    2 depths.", 0), 0u) << t.transcript();
  ASSERT_EQ(h.level_count, 2);
  EXPECT_FLOAT_EQ(t.run.profile.temperature(1), 12.34f);
  EXPECT_FLOAT_EQ(t.run.profile.salinity(1), 35.10f);
  EXPECT_FLOAT_EQ(t.run.profile.temperature(2), 12.30f);
}

TEST(FixedHeader, AFieldThatDoesNotConvertStopsNamingFileAndField) {
  TempDir dir;
  dir.write("CAST.TXT", " 061522 1412 38 47 N 0x1 29 W\n    2.0 12.34 35.10\n");
  TestRun t;
  ASSERT_EQ(t.run.data_file.open(dir.file("CAST.TXT")), 0);
  auto stop = testing::stop_of([&] { read_fixed_header(t.run); });
  ASSERT_TRUE(stop) << "no stop";
  EXPECT_NE(stop->exit_code, 0);
  EXPECT_NE(stop->message.find("CAST.TXT"), std::string::npos) << stop->message;
  EXPECT_NE(stop->message.find("longitude degrees"), std::string::npos) << stop->message;
}

}  // namespace
}  // namespace profsnd
