// The profile plot against a recording kit: ranges and fall-backs, both
// tick rules with their labels, the station block, the curves and markers.
#include "plot/profile_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "testkit/recording_kit.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::KitCall;
using testing::RecordingKit;
using testing::TestRun;

// A cast of evenly spaced levels from 0 to last_depth, drawn on the shared
// axis unless the test says otherwise.
void fill_cast(Run& run, int levels, float last_depth) {
  // Set on each call, so a test that wants separate temperature and salinity scales must clear it
  // after filling the cast, not before.
  run.settings.plot_shared_scale = true;
  run.header.level_count = static_cast<std::int16_t>(levels);
  for (int i = 1; i <= levels; ++i) {
    // Levels count from 1 and the first lies at the surface: 101 levels to 1000 m stand 10 m
    // apart. A single level would divide by zero here, so it is put at last_depth itself.
    run.profile.depth(i) = levels > 1 ? last_depth * static_cast<float>(i - 1) / static_cast<float>(levels - 1) : last_depth;
    // Temperature falls and salinity rises a little with each level, so a point drawn from a
    // neighbouring level or from the other column gives a different number.
    run.profile.temperature(i) = 20.0f - static_cast<float>(i) * 0.01f;
    run.profile.salinity(i) = 34.0f + static_cast<float>(i) * 0.001f;
  }
}

// The recorded strings in drawing order, without the backslashes that delimit them in the kit
// string.
std::vector<std::string> texts(const RecordingKit& kit) {
  std::vector<std::string> r;
  for (const KitCall& c : kit.named("draw_text")) r.push_back(c.text);
  return r;
}

// The labels drawn at the depth-axis label column, in order.
std::vector<std::string> depth_labels(const RecordingKit& kit, const PlotWindow& w) {
  std::vector<std::string> r;
  // draw_text records the text position in its first two arguments. The depth labels start 38
  // units left of value_min; the letters of "Meters" start at 50 units and are left out.
  for (const KitCall& c : kit.named("draw_text"))
    if (std::fabs(c.args[0] - (w.value_min - 38 * w.value_step)) < 1e-3f) r.push_back(c.text);
  return r;
}

// The value-axis labels drawn above the frame, in order.
std::vector<std::string> value_labels(const RecordingKit& kit, const PlotWindow& w) {
  std::vector<std::string> r;
  // The vertical position is in metres, so the tolerance grows with the window: 1 m for a 1000 m
  // span, under half of the 2.27 m that one depth_step then measures.
  for (const KitCall& c : kit.named("draw_text"))
    if (std::fabs(c.args[1] - (w.depth_top - 3 * w.depth_step)) < 1e-3f * w.depth_span) r.push_back(c.text);
  return r;
}

std::vector<std::string> strings(std::initializer_list<const char*> items) {
  return std::vector<std::string>(items.begin(), items.end());
}

TEST(ProfilePlot, FullViewOfA1000MetreCast) {
  TestRun t;
  fill_cast(t.run, 101, 1000.0f);
  RecordingKit kit;
  PlotState plot;
  // Each pair of equal ends asks for a full range: here the whole cast in depth, and -3 to 36 on
  // the shared axis.
  draw_plot_frame(t.run, kit, plot, 0, 0, 0, 0);
  const PlotWindow& w = plot.window;
  EXPECT_EQ(w.depth_top, 0.0f);
  EXPECT_EQ(w.depth_bottom, 1000.0f);
  EXPECT_EQ(w.value_min, -3.0f);
  EXPECT_EQ(w.value_max, 36.0f);
  // The 440 is the recording kit's screen height of 480 less the 40 units kept for the margins, 16
  // above the frame and 24 below it.
  EXPECT_FLOAT_EQ(w.depth_step, 1000.0f / 440.0f);
  EXPECT_FLOAT_EQ(w.value_step, 39.0f / 400.0f);
  EXPECT_FLOAT_EQ(w.screen_top, -16 * w.depth_step);
  EXPECT_FLOAT_EQ(w.screen_bottom, 1000 + 24 * w.depth_step);
  // The frame is 400 units wide whatever the screen, and the left margin takes the rest of the
  // width: 640 - 400 = 240 units.
  EXPECT_FLOAT_EQ(w.screen_left, -3 - 240 * w.value_step);
  EXPECT_FLOAT_EQ(w.screen_right, 36 + 34 * w.value_step);

  // A span of 1000 m is above 800, so the step is 100 m, and the tick at the bottom edge itself is
  // drawn too.
  EXPECT_EQ(depth_labels(kit, w), strings({"   0", " 100", " 200", " 300", " 400", " 500", " 600",
                                           " 700", " 800", " 900", "1000"}));
  // 39 whole units give steps of 5. Ticks are counted in steps, from ceil(-3 / 5) = 0 to floor(36
  // / 5) = 7, so the frame's own ends at -3 and 36 get no label.
  EXPECT_EQ(value_labels(kit, w), strings({"  0", "  5", " 10", " 15", " 20", " 25", " 30", " 35"}));
  // The frame is the data rectangle; the last level is at the frame's
  // bottom, so there is no end-of-profile line.
  ASSERT_EQ(kit.named("draw_box").size(), 1u);
  EXPECT_EQ(kit.named("draw_box")[0].args, (std::vector<float>{-3, 0, 36, 1000}));
  EXPECT_TRUE(kit.named("point_at").empty());
  // Colour display: the mode of device 46 and the colour set.
  EXPECT_EQ(kit.named("start_graphics")[0].args[0], 6.0f);
  EXPECT_TRUE(plot.colours.colour_display);
  EXPECT_EQ(plot.colours.background, 1);
  EXPECT_EQ(plot.colours.frame, 7);
  EXPECT_EQ(plot.colours.curve, 10);
  EXPECT_EQ(plot.colours.marker, 12);
}

// Salinity on its own scale: its round ticks along the top, the
// temperature's along the bottom, a temperature-only cast's along both.
TEST(ProfilePlot, SalinityScaleAlongTheTopTemperatureAlongTheBottom) {
  for (bool temperature_only : {false, true}) {
    SCOPED_TRACE(temperature_only ? "temperature only" : "with salinity");
    TestRun t;
    fill_cast(t.run, 101, 1000.0f);  // 19.99 to 18.99 degrees, salinity 34.001 to 34.101
    // Must follow fill_cast, which turns the shared axis on.
    t.run.settings.plot_shared_scale = false;
    t.run.temperature_only = temperature_only;
    RecordingKit kit;
    PlotState plot;
    draw_plot_frame(t.run, kit, plot, 0, 0, 0, 0);
    const PlotWindow& w = plot.window;
    std::vector<std::string> bottom;
    for (const KitCall& c : kit.named("draw_text"))
      if (std::fabs(c.args[1] - (w.depth_bottom + 10 * w.depth_step)) < 1e-3f * w.depth_span)
        bottom.push_back(c.text);
    // The scale is taken from the levels kept, and its round ticks enclose them: 18.8 lies below
    // 18.99 and 20.0 above 19.99.
    EXPECT_EQ(bottom, strings({"18.8", "19.0", "19.2", "19.4", "19.6", "19.8", "20.0"}));
    // The end ticks stand inside the frame.
    EXPECT_LT(w.value_min, 18.8f);
    // The inset is 3 % of the whole frame at each end: 1.2 degrees between the end ticks give 1.2
    // * 0.03 / 0.94 = 0.038, so the frame runs from about 18.76 to 20.04.
    EXPECT_GT(w.value_max, 20.0f);
    std::vector<std::string> all = texts(kit);
    auto shown = [&](const char* text) { return std::find(all.begin(), all.end(), text) != all.end(); };
    if (temperature_only) {
      EXPECT_FALSE(w.salinity_scale);
      // Without salinity the top edge is free, and the temperature ticks are drawn there a second
      // time.
      EXPECT_EQ(value_labels(kit, w), bottom);
      EXPECT_TRUE(shown("Temp C"));
      continue;
    }
    // The salinities span only 0.1, less than the least span of 0.2 for a whole cast, so the ticks
    // reach further than the values alone would need.
    EXPECT_EQ(value_labels(kit, w),
              strings({"33.95", "34.00", "34.05", "34.10", "34.15", "34.20"}));
    // salinity_at undoes salinity_x. The tolerance allows for float rounding on the way to
    // temperature units and back.
    EXPECT_NEAR(salinity_at(w, salinity_x(w, 34.05f)), 34.05f, 1e-4f);
    EXPECT_NEAR(salinity_x(w, w.salinity_min), w.value_min, 1e-4f);
    EXPECT_NEAR(salinity_x(w, w.salinity_max), w.value_max, 1e-4f);
    // The legend names the curves and their scales.
    EXPECT_TRUE(shown("Temp C: lower scale"));
    EXPECT_TRUE(shown("Salt o/oo: upper scale"));
  }
}

// The legend of a cut cast says how deep the greyed rest of the file goes,
// in a row no longer than the curves' rows, which fill the left margin.
TEST(ProfilePlot, LegendGivesTheDepthTheGreyedRestReaches) {
  TestRun t;
  fill_cast(t.run, 51, 500.0f);
  t.run.settings.plot_shared_scale = false;
  // The grey row needs both the cut flag and at least one depth in rest_depth.
  t.run.read_end.cut = true;
  t.run.read_end.rest_depth = {510.0f, 1681.1f};
  t.run.read_end.rest_temperature = {4.0f, 3.9f};
  t.run.read_end.rest_salinity = {34.9f, 34.9f};
  RecordingKit kit;
  PlotState plot;
  draw_plot_frame(t.run, kit, plot, 0, 0, 0, 0);
  const std::vector<std::string> all = texts(kit);
  // The deepest of the last level kept (500 m) and the rest's finite depths down to 11000 m is
  // 1681.1, rounded to whole metres for the label.
  const std::string grey = "Grey: rest to 1681 m";
  EXPECT_NE(std::find(all.begin(), all.end(), grey), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "Salt o/oo: upper scale"), all.end());
  // At 8 units a character, the 22 characters of the salinity row run from unit 22 to 198 of the
  // margin, just short of the depth labels at 240 - 38 = 202.
  EXPECT_LE(grey.size(), std::string("Salt o/oo: upper scale").size());
}

TEST(ProfilePlot, NarrowValueWindowIsWidenedAndTickedInFifths) {
  TestRun t;
  fill_cast(t.run, 11, 100.0f);
  RecordingKit kit;
  PlotState plot;
  // The ends go out to whole numbers, 12 and 13. One unit gives steps of 0.2, counted from 60 to
  // 65, so rounding does not add up from tick to tick.
  draw_plot_frame(t.run, kit, plot, 0, 0, 12.3f, 12.8f);
  EXPECT_EQ(plot.window.value_min, 12.0f);
  EXPECT_EQ(plot.window.value_max, 13.0f);
  EXPECT_EQ(value_labels(kit, plot.window), strings({"12.0", "12.2", "12.4", "12.6", "12.8", "13.0"}));
}

TEST(ProfilePlot, ZoomedDepthTicksStartAtTheTopDepth) {
  TestRun t;
  fill_cast(t.run, 11, 1000.0f);
  RecordingKit kit;
  PlotState plot;
  // A span of 57 m gives steps of 5 m, counted from the top depth and not from a multiple of 5:
  // the last tick is 178, since 183 would lie below 180.
  draw_plot_frame(t.run, kit, plot, 123.0f, 180.0f, 10, 20);
  EXPECT_EQ(depth_labels(kit, plot.window),
            strings({" 123", " 128", " 133", " 138", " 143", " 148", " 153", " 158", " 163", " 168",
                     " 173", " 178"}));
  // Values 10 to 20: ten units, step 2.
  EXPECT_EQ(value_labels(kit, plot.window), strings({" 10", " 12", " 14", " 16", " 18", " 20"}));
  // The cast goes on below the window: no end-of-profile line inside it.
  EXPECT_TRUE(kit.named("point_at").empty());
}

TEST(ProfilePlot, EqualEndsFallBackToTheFullRanges) {
  TestRun t;
  fill_cast(t.run, 11, 480.0f);
  RecordingKit kit;
  PlotState plot;
  // Only the equality counts: neither 50 m nor 7.5 degrees appears in the window that results.
  draw_plot_frame(t.run, kit, plot, 50, 50, 7.5f, 7.5f);
  EXPECT_EQ(plot.window.depth_top, 0.0f);
  EXPECT_EQ(plot.window.depth_bottom, 480.0f);
  EXPECT_EQ(plot.window.value_min, -3.0f);
  EXPECT_EQ(plot.window.value_max, 36.0f);
  // 480 m: step 50 from 0 to 450.
  EXPECT_EQ(depth_labels(kit, plot.window).back(), " 450");
}

TEST(ProfilePlot, WholeValueWindowGetsAtLeastOneUnit) {
  TestRun t;
  fill_cast(t.run, 11, 100.0f);
  RecordingKit kit;
  PlotState plot;
  // The ends differ, if barely, so the fall-back to -3 to 36 is not taken: floor gives 12 and ceil
  // gives 13.
  draw_plot_frame(t.run, kit, plot, 0, 0, 12.0f, 12.0001f);
  EXPECT_EQ(plot.window.value_min, 12.0f);
  EXPECT_EQ(plot.window.value_max, 13.0f);
}

TEST(ProfilePlot, SingleDigitValueLabelsSitFourUnitsFurtherLeft) {
  TestRun t;
  fill_cast(t.run, 11, 100.0f);
  RecordingKit kit;
  PlotState plot;
  draw_plot_frame(t.run, kit, plot, 0, 0, 0, 0);
  const PlotWindow& w = plot.window;
  auto x_of = [&](const char* label) {
    for (const KitCall& c : kit.named("draw_text"))
      if (c.text == label) return c.args[0];
    // A label that was not drawn yields a position far off any window, so the comparison fails
    // instead of matching by chance.
    return -1e9f;
  };
  // Labels are three characters wide and right-aligned. Values from 0 to 9 move 4 units beyond the
  // usual 16, which brings the lone digit nearer to its tick.
  EXPECT_FLOAT_EQ(x_of("  0"), 0 - 20 * w.value_step);
  EXPECT_FLOAT_EQ(x_of("  5"), 5 - 20 * w.value_step);
  EXPECT_FLOAT_EQ(x_of(" 10"), 10 - 16 * w.value_step);
  EXPECT_FLOAT_EQ(x_of(" 35"), 35 - 16 * w.value_step);
}

TEST(ProfilePlot, EndOfProfileLineWhenTheWindowGoesDeeper) {
  TestRun t;
  fill_cast(t.run, 11, 300.0f);
  RecordingKit kit;
  PlotState plot;
  // The cast ends at 300 m inside a window down to 400 m, so a line crosses the frame at that
  // depth.
  draw_plot_frame(t.run, kit, plot, 100, 400, 0, 0);
  ASSERT_EQ(kit.named("point_at").size(), 1u);
  EXPECT_EQ(kit.named("point_at")[0].args, (std::vector<float>{-3, 300}));
  // The ticks are drawn with line_by, so the first line_to belongs to the end-of-profile line.
  EXPECT_EQ(kit.named("line_to")[0].args, (std::vector<float>{36, 300}));
}

TEST(ProfilePlot, CastEndingAtTheSurfaceIsDrawnOneMetreDeep) {
  TestRun t;
  // One level at 0 m makes the top and bottom of the whole cast equal. Without the extra metre
  // depth_step would be 0 and the window would have no height.
  fill_cast(t.run, 1, 0.0f);
  RecordingKit kit;
  PlotState plot;
  draw_plot_frame(t.run, kit, plot, 0, 0, 0, 0);
  EXPECT_EQ(plot.window.depth_top, 0.0f);
  EXPECT_EQ(plot.window.depth_bottom, 1.0f);
  EXPECT_EQ(plot.window.depth_span, 1.0f);
  EXPECT_TRUE(std::isfinite(plot.window.depth_step));
  EXPECT_EQ(depth_labels(kit, plot.window), strings({"   0", "   1"}));
}

TEST(ProfilePlot, TitlesAndStationBlock) {
  TestRun t;
  fill_cast(t.run, 11, 100.0f);
  StationHeader& h = t.run.header;
  h.call_sign = "KAOU";
  h.lat_degrees = 7;
  h.lat_minutes = 5;
  h.lat_hemisphere = 'N';
  h.lon_degrees = 70;
  h.lon_minutes = 3;
  h.lon_hemisphere = 'W';
  h.year = 2015;
  h.month = 8;
  h.day = 1;
  h.hour = 2;
  h.minute = 0;
  RecordingKit kit;
  PlotState plot;
  draw_plot_frame(t.run, kit, plot, 0, 0, 0, 0);
  const PlotWindow& w = plot.window;
  std::vector<std::string> block;
  std::vector<float> rows;
  for (const KitCall& c : kit.named("draw_text")) {
    // The exact comparison holds because the station block passes screen_left on unchanged; the
    // legend's texts start 22 units further right and stay out.
    if (c.args[0] == w.screen_left) {
      block.push_back(c.text);
      // Turns the position back into the row number, in units below screen_top, that the block was
      // laid out with.
      rows.push_back(std::round((c.args[1] - w.screen_top) / w.depth_step));
    }
  }
  // Latitude numbers have two digits in a width of three, which leaves a blank before each;
  // longitude numbers fill all three, so degrees and minutes run together.
  EXPECT_EQ(block, strings({"MARL", "KAOU", "Latitude  : 07 05N", "Longitude :070003W",
                            "Date : 15/08/01", "Time : 02:00 GMT"}));
  EXPECT_EQ(rows, (std::vector<float>{20, 60, 90, 100, 120, 130}));

  std::vector<std::string> all = texts(kit);
  EXPECT_EQ(all.front(), "Temp C & Salt o/oo");
  std::string meters;
  // Each letter is a text of its own, drawn from top to bottom in one column, so joining them in
  // call order spells the title.
  for (const KitCall& c : kit.named("draw_text"))
    if (std::fabs(c.args[0] - (w.value_min - 50 * w.value_step)) < 1e-4f) meters += c.text;
  EXPECT_EQ(meters, "Meters");
  // MARL in double size, then back to normal.
  auto styles = kit.named("set_text_style");
  // The second call matters to the legend, which is drawn after the station block and would
  // otherwise come out in double size.
  ASSERT_EQ(styles.size(), 2u);
  EXPECT_EQ(styles[0].args, (std::vector<float>{2, 2, 0, 1}));
  EXPECT_EQ(styles[1].args, (std::vector<float>{1, 1, 0, 1}));
}

TEST(ProfilePlot, NoCallSignMarkerIsNotShown) {
  TestRun t;
  fill_cast(t.run, 11, 100.0f);
  t.run.header.call_sign = kNoCallSign;
  RecordingKit kit;
  PlotState plot;
  draw_plot_frame(t.run, kit, plot, 0, 0, 0, 0);
  // substr on an empty text gives an empty string, so such a text passes and does not throw.
  for (const std::string& s : texts(kit)) EXPECT_NE(s.substr(0, 1), "]");
}

TEST(ProfilePlot, ShowLineEndsTheTextAfterItsLastNonBlank) {
  TestRun t;
  RecordingKit kit;
  PlotState plot;
  plot.plot_text = "\\";
  t.run.line_buffer = "ESC to continue";
  show_line(t.run, kit, plot);
  // The 15 characters start at position 2 and the closing backslash follows at 15 + 2 = 17, which
  // leaves the 18th blank.
  EXPECT_EQ(plot.plot_text.view().substr(0, 18), "\\ESC to continue\\ ");
  EXPECT_EQ(kit.named("draw_text")[0].text, "ESC to continue");
  EXPECT_EQ(kit.calls.back().op, "hide_text_cursor");
  // A shorter line afterwards ends at its own backslash.
  t.run.line_buffer = "or p";
  show_line(t.run, kit, plot);
  EXPECT_EQ(kit.named("draw_text")[1].text, "or p");
}

TEST(ProfilePlot, CurvesSkipLevelsOutsideTheWindowWithoutBreakingTheLine) {
  TestRun t;
  fill_cast(t.run, 11, 100.0f);  // levels every 10 m
  RecordingKit kit;
  PlotState plot;
  draw_plot_frame(t.run, kit, plot, 25, 75, 0, 0);
  // Drops the calls of the frame, which had to be drawn first because it sets the window and
  // colours that the curves use.
  kit.calls.clear();
  draw_profile_curves(t.run, kit, plot);
  // Temperature: 30..70 m are inside, the first a point, then lines.
  std::vector<std::string> ops;
  for (const KitCall& c : kit.calls) ops.push_back(c.op);
  // Each curve sets its colour, then the clip and a point at its first level inside, then lines to
  // the other four. The pen state is reset between the curves, so no line joins temperature to
  // salinity; the last call restores the frame colour.
  EXPECT_EQ(ops, strings({"set_colour", "set_clip", "point_at", "line_to", "line_to", "line_to",
                          "line_to", "set_colour", "set_clip", "point_at", "line_to", "line_to",
                          "line_to", "line_to", "set_colour"}));
  EXPECT_EQ(kit.calls[0].args[0], 10.0f);
  EXPECT_EQ(kit.calls[7].args[0], 11.0f);
  EXPECT_EQ(kit.calls.back().args[0], 7.0f);
  const PlotWindow& w = plot.window;
  EXPECT_EQ(kit.calls[1].args, (std::vector<float>{w.value_min, w.depth_bottom, w.value_max, w.depth_top}));
  // Level 4 lies at (4 - 1) * 10 = 30 m, the first depth inside 25 to 75 m; level 8 at 70 m is the
  // last.
  EXPECT_EQ(kit.calls[2].args, (std::vector<float>{t.run.profile.temperature(4), 30.0f}));
  EXPECT_EQ(kit.calls[6].args, (std::vector<float>{t.run.profile.temperature(8), 70.0f}));
  EXPECT_EQ(kit.calls[9].args, (std::vector<float>{t.run.profile.salinity(4), 30.0f}));
  EXPECT_EQ(plot.window.pen_state, 1);
}

TEST(ProfilePlot, MonochromeDisplayDrawsInTheCurrentColour) {
  TestRun t;
  fill_cast(t.run, 5, 100.0f);
  t.run.header.point_count = 2;
  t.run.header.point_level[1] = 1;
  t.run.header.point_level[2] = 5;
  RecordingKit kit;
  // Must be set before the frame is drawn, which asks for the device code and picks mode and
  // colours from it. Code 7 gives mode 0 without colour.
  kit.device_code = 7;
  PlotState plot;
  draw_plot_frame(t.run, kit, plot, 0, 0, 0, 0);
  EXPECT_EQ(kit.named("start_graphics")[0].args[0], 0.0f);
  EXPECT_FALSE(plot.colours.colour_display);
  EXPECT_EQ(plot.colours.background, 0);
  kit.calls.clear();
  draw_profile_curves(t.run, kit, plot);
  mark_selected_points(t.run, kit, plot);
  auto colours = kit.named("set_colour");
  ASSERT_EQ(colours.size(), 2u);  // only the closing frame colour of each
  EXPECT_EQ(colours[0].args[0], 7.0f);
}

TEST(ProfilePlot, MarkersCrossBothCurvesAtTheSelectedLevels) {
  TestRun t;
  fill_cast(t.run, 11, 100.0f);
  StationHeader& h = t.run.header;
  // The selected levels are counted from 1; slot 0 of point_level is not read.
  h.point_count = 2;
  h.point_level[1] = 1;
  h.point_level[2] = 11;
  RecordingKit kit;
  PlotState plot;
  draw_plot_frame(t.run, kit, plot, 0, 0, 0, 0);
  kit.calls.clear();
  mark_selected_points(t.run, kit, plot);
  const PlotWindow& w = plot.window;
  const float u = w.value_step, v = w.depth_step;
  auto moves = kit.named("move_to");
  auto lines = kit.named("line_by");
  // Two levels on two curves, with two strokes to a cross, make eight.
  ASSERT_EQ(moves.size(), 8u);
  ASSERT_EQ(lines.size(), 8u);
  const Profile& p = t.run.profile;
  // The horizontal stroke runs from 4 units left of the point to 5 right of it, the vertical one
  // from 3 units above to 4 below.
  EXPECT_EQ(moves[0].args, (std::vector<float>{p.temperature(1) - 4 * u, 0}));
  EXPECT_EQ(lines[0].args, (std::vector<float>{9 * u, 0}));
  EXPECT_EQ(moves[1].args, (std::vector<float>{p.temperature(1), 0 - 3 * v}));
  EXPECT_EQ(lines[1].args, (std::vector<float>{0, 7 * v}));
  // The second cross begins at index 2, after both strokes of the first. All temperature crosses
  // come before the salinity ones, which start at index 4.
  EXPECT_EQ(moves[2].args[1], 100.0f);
  // Then the same on the salinity curve.
  EXPECT_EQ(moves[4].args, (std::vector<float>{p.salinity(1) - 4 * u, 0}));
  EXPECT_EQ(kit.calls.front().op, "set_colour");
  EXPECT_EQ(kit.calls.front().args[0], 12.0f);
  EXPECT_EQ(kit.calls.back().args[0], 7.0f);
}

}  // namespace
}  // namespace profsnd
