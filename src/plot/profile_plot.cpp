// The profile plot: the window in units of about a pixel, the frame with
// the end-of-profile line, titles, value and depth ticks with their labels,
// the station block, both curves and the markers of the selected levels.
#include "plot/profile_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "runtime/edit_format.h"

namespace profsnd {

namespace {

struct ModeChoice {
  int mode;
  bool colour;
};

// The graphics mode and colour flag for a device code of the display driver.
ModeChoice mode_for_device(int code) {
  switch (code) {
    case 11: return {10, false};
    case 7: return {0, false};
    case 21: return {4, true};
    case 46: return {6, true};
    case 71: return {7, true};
    default: return {1, false};
  }
}

float value_tick_step(int whole_units) {
  if (whole_units <= 1) return 0.2f;
  if (whole_units <= 5) return 1.0f;
  if (whole_units <= 15) return 2.0f;
  return 5.0f;
}

constexpr double kMaxTickedDepth = 1.0e15;
constexpr double kMaxDepthTicks = 200;

long depth_tick_step(long span) {
  if (span <= 15) return 1;
  if (span <= 30) return 2;
  if (span <= 75) return 5;
  if (span <= 150) return 10;
  if (span <= 400) return 25;
  if (span <= 800) return 50;
  return 100;
}

float last_depth(const Run& run) {
  return run.header.level_count >= 1 ? run.profile.depth(run.header.level_count) : 0.0f;
}

int kept_levels(const Run& run) { return std::clamp<int>(run.header.level_count, 0, kMaxLevels); }

// Deeper than any ocean: a level of the rest of the file below this is a
// damaged depth, and would squash the cast into the top of the frame.
constexpr float kDeepestOcean = 11000.0f;

// The deepest depth the whole cast shows: its last level kept, or the
// deepest level of the file below a cut.
float full_depth(const Run& run) {
  float deepest = last_depth(run);
  if (run.read_end.cut)
    for (float d : run.read_end.rest_depth)
      if (std::isfinite(d) && d > deepest && d <= kDeepestOcean) deepest = d;
  return deepest;
}

// The least spans of the whole cast's scales (a cast whose values hardly
// change is not blown up to its sensor noise) and of a zoomed window.
constexpr double kTemperatureSpan = 1.0, kSalinitySpan = 0.2;
constexpr double kZoomedTemperatureSpan = 0.05, kZoomedSalinitySpan = 0.01;
// The end ticks stand this share of the scale inside the frame, so that a
// curve at an end tick is not hidden in the frame's line.
constexpr double kScaleInset = 0.03;

// Round ticks around a window's two ends, or around the values of one
// column of the levels kept when the ends are equal: the operator decides
// on those, and the greyed rest of a cut file lies at the frame's edge
// where it goes beyond them.
TickScale scale_for(const Run& run, float a, float b, bool salinity, double whole_span,
                    double zoomed_span) {
  ValueRange r;
  if (a != b) {
    r.take(a);
    r.take(b);
  } else {
    const int n = kept_levels(run);
    for (int i = 1; i <= n; ++i) r.take(salinity ? run.profile.salinity(i) : run.profile.temperature(i));
  }
  if (r.empty()) r.take(0);
  return nice_ticks(r.low, r.high, a != b ? zoomed_span : whole_span);
}

// The ends of the frame for a scale: its end ticks moved in by the inset.
std::pair<float, float> frame_ends(const TickScale& s) {
  const double pad = (s.last - s.first) * kScaleInset / (1 - 2 * kScaleInset);
  return {static_cast<float>(s.first - pad), static_cast<float>(s.last + pad)};
}

// Places the text cursor and draws the label held in the line buffer.
void label_at(Run& run, GraphicsKit& kit, PlotState& plot, float x, float y, std::string_view text) {
  kit.move_text_cursor(x, y);
  run.line_buffer = text;
  show_line(run, kit, plot);
}

void plot_curve_point(GraphicsKit& kit, PlotWindow& w, float value, float depth) {
  if (w.pen_state < 0) {
    kit.set_clip(w.value_min, w.depth_bottom, w.value_max, w.depth_top);
    kit.point_at(value, depth);
    w.pen_state = 1;
  } else {
    kit.line_to(value, depth);
  }
}

void draw_value_axis(Run& run, GraphicsKit& kit, PlotState& plot) {
  PlotWindow& w = plot.window;
  const float u = w.value_step, v_unit = w.depth_step;
  const int whole_units = static_cast<int>(std::lround(w.value_max - w.value_min));
  const float step = value_tick_step(whole_units);
  // Ticks counted in steps from the whole number value_min (a multiple of
  // every step), so that 0.2 steps do not drift.
  const int first = static_cast<int>(std::ceil(w.value_min / step - 1e-4f));
  const int last = static_cast<int>(std::floor(w.value_max / step + 1e-4f));
  for (int k = first; k <= last; ++k) {
    const float v = static_cast<float>(k * static_cast<double>(step));
    std::string text = step < 1.0f ? format_f(v, 4, 1) : format_i(std::lround(v), 3);
    float x = v - 16 * u;
    if (v >= 0.0f && v <= 9.0f) x -= 4 * u;
    label_at(run, kit, plot, x, w.depth_top - 3 * v_unit, text);
    label_at(run, kit, plot, x, w.depth_bottom + 10 * v_unit, text);
    kit.move_to(v, w.depth_bottom);
    kit.line_by(0, -4 * v_unit);
    kit.move_to(v, w.depth_top);
    kit.line_by(0, 4 * v_unit);
  }
}

// The ticks of a scale of its own, labelled centred on them: temperature
// along the bottom edge (and the top one too for a cast without salinity),
// salinity along the top.
void draw_scale(Run& run, GraphicsKit& kit, PlotState& plot, const TickScale& scale, bool salinity,
                bool top, bool bottom) {
  PlotWindow& w = plot.window;
  const float u = w.value_step, v_unit = w.depth_step;
  for (const Tick& t : scale.ticks) {
    const float value = static_cast<float>(t.value);
    const float x = salinity ? salinity_x(w, value) : value;
    const float text_x = x - 4 * u * static_cast<float>(t.label.size());
    if (top) {
      label_at(run, kit, plot, text_x, w.depth_top - 3 * v_unit, t.label);
      kit.move_to(x, w.depth_top);
      kit.line_by(0, 4 * v_unit);
    }
    if (bottom) {
      label_at(run, kit, plot, text_x, w.depth_bottom + 10 * v_unit, t.label);
      kit.move_to(x, w.depth_bottom);
      kit.line_by(0, -4 * v_unit);
    }
  }
}

// Rows of the legend in the left margin, in units below screen_top: under
// the station block, above the view's help lines.
constexpr int kLegendFirstRow = 150;
constexpr int kLegendRowStep = 10;

bool has_flag(const std::vector<std::uint8_t>& flags, std::uint8_t value) {
  return std::find(flags.begin(), flags.end(), value) != flags.end();
}

bool shows_rest(const Run& run) { return run.read_end.cut && !run.read_end.rest_depth.empty(); }

// What the colours mean: the curves and their scales, the greyed rest of
// the file, the boxes of the flagged levels; each line in its colour after
// a short stroke (a box for the flags) of it.
void draw_legend(Run& run, GraphicsKit& kit, PlotState& plot) {
  const PlotWindow& w = plot.window;
  const PlotColours& c = plot.colours;
  struct Row {
    std::int16_t colour;
    std::string text;
    bool box;
  };
  std::vector<Row> rows;
  if (w.salinity_scale) {
    rows.push_back({c.curve, "Temp C: lower scale", false});
    rows.push_back({static_cast<std::int16_t>(c.curve + 1), "Salt o/oo: upper scale", false});
  } else if (!run.settings.plot_shared_scale) {
    rows.push_back({c.curve, "Temp C", false});
  }
  if (shows_rest(run))
    rows.push_back({c.rest, "Grey: rest to " + format_count(std::lround(full_depth(run)), 1) + " m", false});
  const LevelFlags& f = run.level_flags;
  if (has_flag(f.temperature, kFlagBad) || has_flag(f.salinity, kFlagBad))
    rows.push_back({c.flag_bad, "Box: flagged bad", true});
  if (has_flag(f.temperature, kFlagProbablyBad) || has_flag(f.salinity, kFlagProbablyBad))
    rows.push_back({c.flag_doubtful, "Box: probably bad", true});

  const float u = w.value_step, v_unit = w.depth_step;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const float y =
        w.screen_top + static_cast<float>(kLegendFirstRow + kLegendRowStep * static_cast<int>(i)) * v_unit;
    kit.set_colour(rows[i].colour);
    if (rows[i].box) {
      kit.draw_box(w.screen_left + 6 * u, y - 7 * v_unit, w.screen_left + 12 * u, y - 1 * v_unit);
    } else {
      kit.move_to(w.screen_left, y - 4 * v_unit);
      kit.line_by(16 * u, 0);
    }
    // Grey text would hardly be read; the stroke says it.
    kit.set_text_colours(rows[i].colour == c.rest ? c.frame : rows[i].colour, c.background);
    label_at(run, kit, plot, w.screen_left + 22 * u, y, rows[i].text);
  }
  kit.set_colour(c.frame);
  kit.set_text_colours(c.frame, c.background);
}

void draw_depth_axis(Run& run, GraphicsKit& kit, PlotState& plot) {
  PlotWindow& w = plot.window;
  const float u = w.value_step, v_unit = w.depth_step;
  static constexpr std::string_view kTitle = "Meters";
  for (std::size_t i = 0; i < kTitle.size(); ++i)
    label_at(run, kit, plot, w.value_min - 50 * u,
             w.depth_top + w.depth_span / 2 - 16 * v_unit + 8 * v_unit * static_cast<float>(i),
             kTitle.substr(i, 1));
  // Depths without whole metres to tick (a damaged file read with the depth
  // test off) get no ticks; a window far deeper than any ocean gets wider
  // steps, so that it never takes a tick without end.
  const double top = w.depth_top, bottom = w.depth_bottom;
  if (!(std::fabs(top) < kMaxTickedDepth && std::fabs(bottom) < kMaxTickedDepth)) return;
  long step = depth_tick_step(static_cast<long>(bottom - top));
  while ((bottom - top) / static_cast<double>(step) > kMaxDepthTicks) step *= 10;
  const long last = static_cast<long>(w.depth_bottom);
  for (long d = static_cast<long>(w.depth_top); d <= last; d += step) {
    const float depth = static_cast<float>(d);
    label_at(run, kit, plot, w.value_min - 38 * u, depth + 4 * v_unit, format_i(d, 4));
    kit.move_to(w.value_min, depth);
    kit.line_by(4 * u, 0);
    kit.move_to(w.value_max, depth);
    kit.line_by(-4 * u, 0);
  }
}

void draw_station_block(Run& run, GraphicsKit& kit, PlotState& plot) {
  const PlotWindow& w = plot.window;
  const StationHeader& h = run.header;
  const float x = w.screen_left;
  auto row = [&](int units) { return w.screen_top + static_cast<float>(units) * w.depth_step; };
  kit.set_text_style(2, 2, 0, 1);
  label_at(run, kit, plot, x, row(20), "MARL");
  kit.set_text_style(1, 1, 0, 1);
  // The no-call-sign marker is one character and is not shown.
  if (h.call_sign.length() > 1) label_at(run, kit, plot, x, row(60), h.call_sign.view());
  label_at(run, kit, plot, x, row(90),
           "Latitude  :" + format_i(h.lat_degrees, 3, 2) + format_i(h.lat_minutes, 3, 2) +
               h.lat_hemisphere);
  label_at(run, kit, plot, x, row(100),
           "Longitude :" + format_i(h.lon_degrees, 3, 3) + format_i(h.lon_minutes, 3, 3) +
               h.lon_hemisphere);
  label_at(run, kit, plot, x, row(120),
           "Date : " + format_i(h.year % 100, 2, 2) + "/" + format_i(h.month, 2, 2) + "/" +
               format_i(h.day, 2, 2));
  label_at(run, kit, plot, x, row(130),
           "Time : " + format_i(h.hour, 2, 2) + ":" + format_i(h.minute, 2, 2) + " GMT");
}

}  // namespace

void show_line(Run& run, GraphicsKit& kit, PlotState& plot) {
  std::string_view line = run.line_buffer.view().substr(0, 79);
  plot.plot_text.at(1) = '\\';
  for (std::size_t i = 0; i < line.size(); ++i) plot.plot_text.at(i + 2) = line[i];
  plot.plot_text.at(trimmed_length(line) + 2) = '\\';
  kit.draw_text(plot.plot_text.view());
  kit.hide_text_cursor();
}

void show_text(GraphicsKit& kit, PlotState& plot) {
  kit.draw_text(plot.plot_text.view());
  kit.hide_text_cursor();
}

float salinity_x(const PlotWindow& w, float salinity) {
  if (!w.salinity_scale) return salinity;
  return w.value_min + (salinity - w.salinity_min) * ((w.value_max - w.value_min) /
                                                      (w.salinity_max - w.salinity_min));
}

float salinity_at(const PlotWindow& w, float x) {
  if (!w.salinity_scale) return x;
  return w.salinity_min +
         (x - w.value_min) * ((w.salinity_max - w.salinity_min) / (w.value_max - w.value_min));
}

void draw_plot_frame(Run& run, GraphicsKit& kit, PlotState& plot, float depth_a, float depth_b,
                     float value_a, float value_b, float salinity_a, float salinity_b) {
  PlotWindow& w = plot.window;
  PlotColours& c = plot.colours;
  w.pen_state = -1;

  if (depth_a == depth_b) {
    w.depth_top = 0;
    w.depth_bottom = full_depth(run);
  } else {
    w.depth_top = depth_a;
    w.depth_bottom = depth_b;
  }
  // A window without depth extent (a cast whose last level is at the
  // surface) is drawn one metre deep, so its frame and ticks still show.
  if (w.depth_bottom == w.depth_top) w.depth_bottom = w.depth_top + 1;
  w.depth_span = w.depth_bottom - w.depth_top;

  const bool shared = run.settings.plot_shared_scale;
  plot.temperature_ticks = TickScale{};
  plot.salinity_ticks = TickScale{};
  w.salinity_scale = false;
  if (shared) {
    float low = -3, high = 36;
    if (value_a != value_b) {
      low = std::min(value_a, value_b);
      high = std::max(value_a, value_b);
    }
    w.value_min = std::floor(low);
    w.value_max = std::max(std::ceil(high), w.value_min + 1);
  } else {
    plot.temperature_ticks =
        scale_for(run, value_a, value_b, false, kTemperatureSpan, kZoomedTemperatureSpan);
    std::tie(w.value_min, w.value_max) = frame_ends(plot.temperature_ticks);
    if (!run.temperature_only) {
      plot.salinity_ticks =
          scale_for(run, salinity_a, salinity_b, true, kSalinitySpan, kZoomedSalinitySpan);
      std::tie(w.salinity_min, w.salinity_max) = frame_ends(plot.salinity_ticks);
      w.salinity_scale = true;
    }
  }

  int device_code = 0;
  kit.inquire_device_code(device_code);
  const ModeChoice choice = mode_for_device(device_code);
  kit.start_graphics(choice.mode);
  if (choice.colour) c = PlotColours{true, 1, 7, 10, 12, 8, 14, 13};
  else c = PlotColours{false, 0, 7, 7, 7, 7, 7, 7};
  kit.set_colour(c.background);
  kit.clear_screen();
  kit.set_colour(c.frame);
  kit.set_text_colours(c.frame, c.background);
  kit.select_real_format(1);
  int max_x = 0, max_y = 0;
  kit.inquire_device_size(max_x, max_y);
  const int width = max_x + 1, height = max_y + 1;

  w.depth_step = w.depth_span / static_cast<float>(height - 40);
  w.value_step = (w.value_max - w.value_min) / 400.0f;
  w.screen_top = w.depth_top - 16 * w.depth_step;
  w.screen_bottom = w.depth_bottom + 24 * w.depth_step;
  w.screen_right = w.value_max + 34 * w.value_step;
  w.screen_left = w.value_min - static_cast<float>(width - 400) * w.value_step;
  kit.set_world(w.screen_left, w.screen_bottom, w.screen_right, w.screen_top);
  kit.set_clip(w.screen_left, w.screen_bottom, w.screen_right, w.screen_top);

  kit.draw_box(w.value_min, w.depth_top, w.value_max, w.depth_bottom);
  const float end_of_profile = last_depth(run);
  if (w.depth_bottom > end_of_profile) {
    kit.point_at(w.value_min, end_of_profile);
    kit.line_to(w.value_max, end_of_profile);
  }

  plot.plot_text = "\\";
  label_at(run, kit, plot, (w.value_min + w.value_max) / 2 - 76 * w.value_step,
           w.screen_bottom - 2 * w.depth_step, "Temp C & Salt o/oo");
  if (shared) {
    draw_value_axis(run, kit, plot);
  } else {
    const bool salinity = w.salinity_scale;
    draw_scale(run, kit, plot, plot.temperature_ticks, false, !salinity, true);
    if (salinity) draw_scale(run, kit, plot, plot.salinity_ticks, true, true, false);
  }
  draw_depth_axis(run, kit, plot);
  kit.set_line_width(1);
  draw_station_block(run, kit, plot);
  draw_legend(run, kit, plot);
}

void draw_profile_curves(Run& run, GraphicsKit& kit, PlotState& plot) {
  PlotWindow& w = plot.window;
  const PlotColours& c = plot.colours;
  const Profile& p = run.profile;
  const int n = std::min<int>(run.header.level_count, kMaxLevels);
  auto in_window = [&](float d) { return d >= w.depth_top && d <= w.depth_bottom; };

  w.pen_state = -1;
  if (c.colour_display) kit.set_colour(c.curve);
  for (int i = 1; i <= n; ++i)
    if (in_window(p.depth(i))) plot_curve_point(kit, w, p.temperature(i), p.depth(i));
  // A cast without a salinity sensor holds a placeholder, not a curve.
  if (!run.temperature_only) {
    w.pen_state = -1;
    if (c.colour_display) kit.set_colour(c.curve + 1);
    for (int i = 1; i <= n; ++i)
      if (in_window(p.depth(i))) plot_curve_point(kit, w, salinity_x(w, p.salinity(i)), p.depth(i));
  }

  // The file's levels below the cut, greyed, as a point each, so that the
  // spike, the wire break or the upcast that ended the read is seen without
  // its strokes filling the frame; a value beyond the scale just inside the
  // frame's edge, where a wire break shows as a line of dots.
  const ReadEnd& end = run.read_end;
  if (shows_rest(run)) {
    auto rest_curve = [&](const std::vector<float>& values, bool salinity) {
      kit.set_clip(w.value_min, w.depth_bottom, w.value_max, w.depth_top);
      const float low = w.value_min + 2 * w.value_step, high = w.value_max - 2 * w.value_step;
      const std::size_t count = std::min(values.size(), end.rest_depth.size());
      for (std::size_t i = 0; i < count; ++i)
        if (in_window(end.rest_depth[i]) && std::isfinite(values[i])) {
          const float x = salinity ? salinity_x(w, values[i]) : values[i];
          kit.point_at(std::clamp(x, std::min(low, high), std::max(low, high)), end.rest_depth[i]);
        }
    };
    if (c.colour_display) kit.set_colour(c.rest);
    rest_curve(end.rest_temperature, false);
    if (!run.temperature_only) rest_curve(end.rest_salinity, true);
  }

  // A box around each level that a quality test calls bad or probably bad,
  // on the curve of the variable flagged.
  auto boxes = [&](const std::vector<std::uint8_t>& flags, bool salinity) {
    const int count = std::min<int>(n, static_cast<int>(flags.size()));
    for (int i = 1; i <= count; ++i) {
      const std::uint8_t flag = flags[static_cast<std::size_t>(i - 1)];
      if ((flag != kFlagBad && flag != kFlagProbablyBad) || !in_window(p.depth(i))) continue;
      if (c.colour_display) kit.set_colour(flag == kFlagBad ? c.flag_bad : c.flag_doubtful);
      const float x = salinity ? salinity_x(w, p.salinity(i)) : p.temperature(i);
      const float d = p.depth(i);
      kit.draw_box(x - 3 * w.value_step, d - 3 * w.depth_step, x + 3 * w.value_step,
                   d + 3 * w.depth_step);
    }
  };
  boxes(run.level_flags.temperature, false);
  if (!run.temperature_only) boxes(run.level_flags.salinity, true);
  kit.set_colour(c.frame);
}

void mark_selected_points(Run& run, GraphicsKit& kit, PlotState& plot) {
  const PlotWindow& w = plot.window;
  const PlotColours& c = plot.colours;
  const Profile& p = run.profile;
  const StationHeader& h = run.header;
  const int count = std::min<int>(h.point_count, kPointSlots);
  auto cross = [&](float value, float depth) {
    kit.move_to(value - 4 * w.value_step, depth);
    kit.line_by(9 * w.value_step, 0);
    kit.move_to(value, depth - 3 * w.depth_step);
    kit.line_by(0, 7 * w.depth_step);
  };
  // A level outside the profile is never read: the table may be stale.
  auto valid = [&](int level) { return level >= 1 && level <= std::min<int>(h.level_count, kMaxLevels); };

  if (c.colour_display) kit.set_colour(c.marker);
  for (int k = 1; k <= count; ++k) {
    int i = h.point_level[static_cast<std::size_t>(k)];
    if (valid(i)) cross(p.temperature(i), p.depth(i));
  }
  for (int k = 1; k <= count && !run.temperature_only; ++k) {
    int i = h.point_level[static_cast<std::size_t>(k)];
    if (valid(i)) cross(salinity_x(w, p.salinity(i)), p.depth(i));
  }
  kit.set_colour(c.frame);
}

}  // namespace profsnd
