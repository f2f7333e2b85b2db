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
void load_fixture_cast(Run& run, bool shared = true) {
  run.settings.plot_shared_scale = shared;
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

constexpr long kLegendEnd = 30;  // columns left of the frame

// The pixels of one colour inside the frame and outside it (the legend in
// the left margin left aside).
struct ColourSpread {
  long inside = 0, outside = 0;
  long left = 1 << 20, right = -1;  // the columns it reaches inside the frame
};

ColourSpread spread_of(const FramebufferKit& kit, const PlotWindow& w, int colour) {
  long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  kit.world_to_pixel(w.value_min, w.depth_top, x0, y0);
  kit.world_to_pixel(w.value_max, w.depth_bottom, x1, y1);
  ColourSpread s;
  const Framebuffer& f = kit.framebuffer();
  for (int y = 0; y < Framebuffer::kHeight; ++y)
    for (int x = 0; x < Framebuffer::kWidth; ++x) {
      if (f.at(x, y) != colour) continue;
      if (x >= x0 && x <= x1 && y >= y0 && y <= y1) {
        ++s.inside;
        s.left = std::min<long>(s.left, x);
        s.right = std::max<long>(s.right, x);
      } else if (x > x0 - kLegendEnd) {  // the legend's strokes and texts lie further left
        ++s.outside;
      }
    }
  return s;
}

// Keeps the drawing as NAME.png in PROFSND_PICTURE_DIR, to look at.
void keep_for_a_look(const FramebufferKit& kit, const std::string& name) {
  if (const char* dir = std::getenv("PROFSND_PICTURE_DIR"); dir && *dir)
    write_png(kit.framebuffer(), std::string(dir) + "/" + name + ".png");
}

// Salinity on its own scale along the top edge: the curve lies inside the
// frame and spreads over most of its width whatever the water, in the full
// view and zoomed, and temperature stays on its scale along the bottom.
TEST(PlotImage, SalinityOnItsOwnScaleFillsTheFrameInAnyWater) {
  const struct {
    const char* name;
    float low, high;
  } waters[] = {{"subtropical", 35.6f, 36.7f}, {"red-sea", 38.0f, 39.0f}, {"estuary", 0.0f, 5.0f}};
  for (const auto& water : waters) {
    for (bool zoomed : {false, true}) {
      SCOPED_TRACE(std::string(water.name) + (zoomed ? ", zoomed" : ""));
      TestRun t;
      load_fixture_cast(t.run, false);
      // The fixture's salinities (34.38 to 36.49) moved into the water's range.
      for (int i = 1; i <= t.run.header.level_count; ++i) {
        const float s = t.run.profile.salinity(i);
        t.run.profile.salinity(i) = water.low + (s - 34.38f) / (36.49f - 34.38f) * (water.high - water.low);
      }
      FramebufferKit kit(t.console, KitOptions{"", [] { return std::make_unique<HeadlessDisplay>(); }});
      PlotState plot;
      if (!zoomed) {
        draw_plot_frame(t.run, kit, plot, 0, 0, 0, 0);
      } else {
        // A box around the values of 100 to 300 m, as the operator draws it.
        float t_low = 99, t_high = -99, s_low = 99, s_high = -99;
        for (int i = 1; i <= t.run.header.level_count; ++i) {
          if (t.run.profile.depth(i) < 100 || t.run.profile.depth(i) > 300) continue;
          t_low = std::min(t_low, t.run.profile.temperature(i));
          t_high = std::max(t_high, t.run.profile.temperature(i));
          s_low = std::min(s_low, t.run.profile.salinity(i));
          s_high = std::max(s_high, t.run.profile.salinity(i));
        }
        draw_plot_frame(t.run, kit, plot, 100, 300, t_low, t_high, s_low, s_high);
      }
      draw_profile_curves(t.run, kit, plot);
      keep_for_a_look(kit, std::string("plot-") + water.name + (zoomed ? "-zoomed" : ""));
      const PlotWindow& w = plot.window;
      ASSERT_TRUE(w.salinity_scale);
      if (!zoomed) {
        EXPECT_LE(w.salinity_min, water.low);
        EXPECT_GE(w.salinity_max, water.high);
      }
      long x0 = 0, x1 = 0, y = 0;
      kit.world_to_pixel(w.value_min, 0, x0, y);
      kit.world_to_pixel(w.value_max, 0, x1, y);
      for (int colour : {int{plot.colours.curve}, plot.colours.curve + 1}) {
        const ColourSpread s = spread_of(kit, w, colour);
        EXPECT_EQ(s.outside, 0) << "colour " << colour;
        EXPECT_GT(s.right - s.left, (x1 - x0) * 6 / 10) << "colour " << colour;
      }
      // The top labels are the salinity scale's round ticks.
      ASSERT_FALSE(plot.salinity_ticks.ticks.empty());
      EXPECT_GE(plot.salinity_ticks.ticks.size(), 3u);
    }
  }
}

// The rest of a cut file greyed below the last level kept, the depth axis
// reaching the deepest level the file holds, the value scales chosen from
// the levels kept, a wire break in the rest as dots along the frame's edge,
// and boxes at the flagged levels.
TEST(PlotImage, CutRestGreyedAndFlaggedLevelsBoxed) {
  TestRun t;
  load_fixture_cast(t.run, false);
  profsnd::Run& run = t.run;
  // Cut at 600 m; the file goes on to 1000 m.
  int kept = 0;
  while (run.profile.depth(kept + 1) < 600.0f) ++kept;
  ReadEnd& end = run.read_end;
  end.cut = true;
  for (int i = kept + 1; i <= run.header.level_count; ++i) {
    end.rest_depth.push_back(run.profile.depth(i));
    end.rest_temperature.push_back(run.profile.temperature(i));
    end.rest_salinity.push_back(run.profile.salinity(i));
  }
  // The wire breaks halfway down the rest.
  for (std::size_t i = end.rest_depth.size() / 2; i < end.rest_depth.size(); ++i) {
    end.rest_temperature[i] = -2.5f;
    end.rest_salinity[i] = 0.0f;
  }
  const float deepest = run.profile.depth(run.header.level_count);
  run.header.level_count = static_cast<std::int16_t>(kept);
  ValueRange kept_temperature, kept_salinity;
  for (int i = 1; i <= kept; ++i) {
    kept_temperature.take(run.profile.temperature(i));
    kept_salinity.take(run.profile.salinity(i));
  }
  end.depth = end.rest_depth.front();
  end.deepest = deepest;
  run.level_flags.temperature.assign(static_cast<std::size_t>(kept), 1);
  run.level_flags.salinity.assign(static_cast<std::size_t>(kept), 1);
  run.level_flags.temperature[10] = kFlagBad;
  run.level_flags.salinity[20] = kFlagProbablyBad;

  FramebufferKit kit(t.console, KitOptions{"", [] { return std::make_unique<HeadlessDisplay>(); }});
  PlotState plot;
  draw_plot_frame(run, kit, plot, 0, 0, 0, 0);
  draw_profile_curves(run, kit, plot);
  keep_for_a_look(kit, "plot-cut-flagged");
  EXPECT_EQ(plot.window.depth_bottom, deepest);
  // Round ticks less than a step beyond the kept values.
  for (const auto& [ticks, values] : {std::pair{plot.temperature_ticks, kept_temperature},
                                      std::pair{plot.salinity_ticks, kept_salinity}}) {
    EXPECT_LE(ticks.first, values.low);
    EXPECT_GT(ticks.first, values.low - ticks.step);
    EXPECT_GE(ticks.last, values.high);
    EXPECT_LT(ticks.last, values.high + ticks.step);
  }
  // Grey below the end-of-profile line only, inside the frame.
  long x = 0, cut_row = 0;
  kit.world_to_pixel(0, run.profile.depth(kept), x, cut_row);
  const Framebuffer& f = kit.framebuffer();
  long grey_above = 0, grey_below = 0;
  long fx0 = 0, fy = 0, fx1 = 0;
  kit.world_to_pixel(plot.window.value_min, 0, fx0, fy);
  kit.world_to_pixel(plot.window.value_max, 0, fx1, fy);
  for (int py = 0; py < Framebuffer::kHeight; ++py)
    for (int px = static_cast<int>(fx0) + 1; px < fx1; ++px)
      if (f.at(px, py) == plot.colours.rest) (py < cut_row ? grey_above : grey_below)++;
  EXPECT_EQ(grey_above, 0);
  EXPECT_GT(grey_below, 100);
  // The broken wire's dots just inside the frame's left line.
  long grey_at_edge = 0;
  for (int py = 0; py < Framebuffer::kHeight; ++py)
    for (int px = static_cast<int>(fx0) + 1; px <= fx0 + 3; ++px)
      if (f.at(px, py) == plot.colours.rest) ++grey_at_edge;
  EXPECT_GT(grey_at_edge, 30);
  // One box of each flag, in its colour; the legend names the grey and both boxes.
  EXPECT_GT(spread_of(kit, plot.window, plot.colours.flag_bad).inside, 12);
  EXPECT_GT(spread_of(kit, plot.window, plot.colours.flag_doubtful).inside, 12);
}

}  // namespace
}  // namespace profsnd
