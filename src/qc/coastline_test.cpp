#include "qc/coastline.h"

#include <gtest/gtest.h>

#include "testkit/test_run.h"

namespace profsnd {
namespace {

// The intermediate shoreline of the Debian package, which scripts/setup.sh
// installs for the tests.
const Coastline& coastline() {
  static const Coastline c = [] {
    std::string why;
    const NetcdfApi* api = load_netcdf(why);
    std::optional<Coastline> read;
    if (api) read = read_coastline(*api, std::string(kCoastlineFile), why);
    if (!read) ADD_FAILURE() << why << " (scripts/setup.sh installs " << kCoastlinePackage << ")";
    return read ? *read : Coastline{};
  }();
  return c;
}

TEST(Coastline, PositionsAtSeaAndOnLand) {
  ASSERT_GT(coastline().bins_across, 0);
  const struct {
    const char* where;
    double latitude, longitude;
    int level;
    double least_km, most_km;  // how far from water
  } cases[] = {
      {"the open Atlantic", 10, -30, 0, 0, 0},
      // Within the 2 km the test allows: the shore is drawn to about 1 km.
      {"Valletta's Grand Harbour", 35.9, 14.51, 1, 0, 2},
      {"the Landes, 50 km from the Bay of Biscay", 44.0, -0.7, 1, 45, 55},
      {"Lake Superior", 47.7, -87.5, 2, 0, 0},
      {"Lake Victoria", -1, 33, 2, 0, 0},
      {"the North Pole, on the Arctic Ocean", 90, 0, 0, 0, 0},
      {"the South Pole, 1300 km from the ice front", -90, 0, 1, 1200, 1350},
      {"the Ross Ice Shelf, land for a ship", -80, 180, 1, 150, 250},
      {"the Pacific west of the date line", 10, 179.5, 0, 0, 0},
      {"the Pacific east of the date line", 10, -179.5, 0, 0, 0},
      {"Chukotka west of the date line", 66.5, 179.5, 1, 40, 60},
      {"Chukotka east of the date line", 66.5, -179.5, 1, 15, 25},
      {"Chukotka at the date line from the west", 66.5, 180, 1, 15, 60},
      {"Chukotka at the date line from the east", 66.5, -180, 1, 15, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(shore_level(coastline(), c.latitude, c.longitude), c.level);
    const PositionAtSea at = position_at_sea(coastline(), c.latitude, c.longitude);
    EXPECT_TRUE(at.evaluated);
    EXPECT_GE(at.inland_km, c.least_km);
    EXPECT_LE(at.inland_km, c.most_km);
  }
  // The same place from either side of the date line.
  EXPECT_EQ(position_at_sea(coastline(), 66.5, 180).inland_km, position_at_sea(coastline(), 66.5, -180).inland_km);
}

// The cache gives the same answers as the file it was made from, and only
// for that file.
TEST(Coastline, TheMappedCacheAnswersAsItsSource) {
  ASSERT_GT(coastline().bins_across, 0);
  const FileStamp stamp{2206533, 42};
  testing::TempDir dir;
  dir.write("shore.map", coastline_cache_bytes(coastline(), stamp));
  auto file = MappedFile::open(dir.file("shore.map"));
  ASSERT_TRUE(file);
  std::optional<Coastline> cached = coastline_from_cache(file, stamp);
  ASSERT_TRUE(cached);
  for (auto [lat, lon] : {std::pair{10.0, -30.0}, {44.0, -0.7}, {47.7, -87.5}, {-90.0, 0.0}}) {
    EXPECT_EQ(shore_level(*cached, lat, lon), shore_level(coastline(), lat, lon));
    EXPECT_EQ(position_at_sea(*cached, lat, lon).inland_km, position_at_sea(coastline(), lat, lon).inland_km);
  }
  EXPECT_FALSE(coastline_from_cache(file, FileStamp{2206533, 43}));  // the source changed since
  const std::string bytes = coastline_cache_bytes(coastline(), stamp);
  dir.write("short.map", bytes.substr(0, bytes.size() - 2));
  EXPECT_FALSE(coastline_from_cache(MappedFile::open(dir.file("short.map")), stamp));
}

TEST(Coastline, AFileThatIsNoShorelineIsRefusedWithItsName) {
  std::string why;
  const NetcdfApi* api = load_netcdf(why);
  ASSERT_TRUE(api) << why;
  EXPECT_FALSE(read_coastline(*api, "/nonexistent/binned_GSHHS_i.nc", why));
  EXPECT_EQ(why.rfind("/nonexistent/binned_GSHHS_i.nc: ", 0), 0u) << why;
  // The river file of the package has other variables.
  EXPECT_FALSE(read_coastline(*api, "/usr/share/gmt-gshhg/binned_river_i.nc", why));
  EXPECT_NE(why.find("binned_river_i.nc"), std::string::npos) << why;
  EXPECT_FALSE(load_netcdf_from("libnetcdf-missing.so.0", why));
}

}  // namespace
}  // namespace profsnd
