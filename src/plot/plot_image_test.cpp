// The whole plot of a real cast, rendered headless, against the golden
// image kept with the test data. PROFSND_UPDATE_GOLDEN=1 rewrites the image
// (look at it before keeping it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "plot/framebuffer_kit.h"
#include "plot/headless_display.h"
#include "plot/png_snapshot.h"
#include "plot/profile_plot.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TestRun;

// Every 20th level of a Sippican XCTD cast to 1000 m, with its station.
void load_fixture_cast(Run& run) {
  std::istringstream in(testing::read_text(testing::source_path("tests/fixtures/plot/c3_00010_to_1000m.txt")));
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    float d, t, s;
    if (std::sscanf(line.c_str(), "%f %f %f", &d, &t, &s) != 3) continue;
    ++n;
    run.profile.depth(n) = d;
    run.profile.temperature(n) = t;
    run.profile.salinity(n) = s;
  }
  StationHeader& h = run.header;
  h.level_count = static_cast<std::int16_t>(n);
  h.call_sign = "KAOU";
  h.lat_degrees = 37;
  h.lat_minutes = 33;
  h.lat_hemisphere = 'N';
  h.lon_degrees = 70;
  h.lon_minutes = 53;
  h.lon_hemisphere = 'W';
  h.year = 2015;
  h.month = 8;
  h.day = 1;
  h.hour = 2;
  h.minute = 0;
  // Significant levels filled by hand.
  const int levels[] = {1, 8, 15, 30, 52, 80, 120, 180, 240, n};
  h.point_count = static_cast<std::int16_t>(std::size(levels));
  for (std::size_t k = 0; k < std::size(levels); ++k) h.point_level[k + 1] = static_cast<std::int16_t>(levels[k]);
}

TEST(PlotImage, FullPlotOfAFixtureCastMatchesTheGoldenImage) {
  TestRun t;
  load_fixture_cast(t.run);
  FramebufferKit kit(t.console, KitOptions{"", [] { return std::make_unique<HeadlessDisplay>(); }});
  PlotState plot;
  draw_plot_frame(t.run, kit, plot, 0, 0, 0, 0);
  draw_profile_curves(t.run, kit, plot);
  mark_selected_points(t.run, kit, plot);

  const std::string golden = testing::source_path("tests/fixtures/plot/full_plot.png");
  if (const char* update = std::getenv("PROFSND_UPDATE_GOLDEN"); update && *update == '1') {
    ASSERT_TRUE(write_png(kit.framebuffer(), golden));
  }
  Framebuffer expected;
  ASSERT_TRUE(read_png(golden, expected)) << golden;
  if (picture_checksum(kit.framebuffer()) != picture_checksum(expected)) {
    const std::string actual = ::testing::TempDir() + "full_plot_actual.png";
    write_png(kit.framebuffer(), actual);
    FAIL() << "picture " << std::hex << picture_checksum(kit.framebuffer()) << " differs from golden "
           << picture_checksum(expected) << "; see " << actual;
  }
  EXPECT_EQ(kit.framebuffer(), expected);
}

// The pixels of one palette colour within a band of columns.
int pixels_of(const Framebuffer& f, int colour, int x_from, int x_to) {
  int n = 0;
  for (int y = 0; y < Framebuffer::kHeight; ++y)
    for (int x = std::max(0, x_from); x <= std::min(Framebuffer::kWidth - 1, x_to); ++x)
      if (f.at(x, y) == colour) ++n;
  return n;
}

TEST(PlotImage, TemperatureOnlyCastHasNoSalinityCurveNorMarkers) {
  // The salinity column of such a cast holds the loader's placeholder, 0.
  for (bool temperature_only : {false, true}) {
    SCOPED_TRACE(temperature_only ? "temperature only" : "with salinity");
    TestRun t;
    load_fixture_cast(t.run);
    for (int i = 1; i <= t.run.header.level_count; ++i) t.run.profile.salinity(i) = 0.0f;
    t.run.temperature_only = temperature_only;
    FramebufferKit kit(t.console, KitOptions{"", [] { return std::make_unique<HeadlessDisplay>(); }});
    PlotState plot;
    draw_plot_frame(t.run, kit, plot, 0, 0, 0, 0);
    draw_profile_curves(t.run, kit, plot);
    mark_selected_points(t.run, kit, plot);
    ASSERT_TRUE(plot.colours.colour_display);

    long zero_x = 0, y = 0;
    kit.world_to_pixel(0.0f, 0.0f, zero_x, y);
    const int salinity_curve = plot.colours.curve + 1;
    const int all = pixels_of(kit.framebuffer(), salinity_curve, 0, Framebuffer::kWidth - 1);
    // Markers along the value 0, where the placeholder would be drawn (the
    // cast is warmer than 5 degrees, so no temperature marker is there).
    const int markers_at_zero = pixels_of(kit.framebuffer(), plot.colours.marker,
                                          static_cast<int>(zero_x) - 6, static_cast<int>(zero_x) + 6);
    const int temperature_markers = pixels_of(kit.framebuffer(), plot.colours.marker, 0,
                                              Framebuffer::kWidth - 1) - markers_at_zero;
    EXPECT_GT(temperature_markers, 0);
    if (temperature_only) {
      EXPECT_EQ(all, 0);
      EXPECT_EQ(markers_at_zero, 0);
    } else {
      EXPECT_GT(all, 0);
      EXPECT_GT(markers_at_zero, 0);
    }
  }
}

}  // namespace
}  // namespace profsnd
