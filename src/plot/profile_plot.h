// The profile plot: frame, axes with ticks and labels, the station block,
// the temperature and salinity curves and the markers of the significant
// levels, for one depth and value window, drawn through the graphics kit.
#pragma once

#include <cstdint>

#include "plot/graphics_kit.h"
#include "state/run.h"
#include "runtime/fixed_text.h"

namespace profsnd {

// The window of the last drawing. A vertical unit is depth_step and a
// horizontal unit value_step, each close to one pixel.
struct PlotWindow {
  float screen_top = 0, screen_bottom = 0;
  float screen_left = 0, screen_right = 0;
  float depth_step = 0;
  float value_step = 0;
  float depth_span = 0;
  float depth_top = 0, depth_bottom = 0;
  float value_min = 0, value_max = 0;
  // -1: the next curve point starts a new line; 1: it continues the line.
  std::int16_t pen_state = -1;
};

struct PlotColours {
  bool colour_display = false;
  std::int16_t background = 0;
  std::int16_t frame = 7;
  std::int16_t curve = 7;   // temperature; salinity is curve + 1
  std::int16_t marker = 7;
};

using PlotText = FixedText<600>;

// What the plot and the interactive view share between drawings.
struct PlotState {
  PlotWindow window;
  PlotColours colours;
  // The kit string the labels are drawn from.
  PlotText plot_text;
};

// Sets up the window and colours for depths depth_a..depth_b and values
// value_a..value_b (equal depths: the whole cast; equal values: -3 to 36),
// enters graphics mode on a cleared screen and draws all but the curves.
void draw_plot_frame(Run& run, GraphicsKit& kit, PlotState& plot, float depth_a, float depth_b,
                     float value_a, float value_b);
// Both curves, within the window's depths, clipped to the frame.
void draw_profile_curves(Run& run, GraphicsKit& kit, PlotState& plot);
// A cross on both curves at each selected level.
void mark_selected_points(Run& run, GraphicsKit& kit, PlotState& plot);
// Draws the first 79 characters of run.line_buffer at the text cursor.
void show_line(Run& run, GraphicsKit& kit, PlotState& plot);
// Draws plot.plot_text unchanged.
void show_text(GraphicsKit& kit, PlotState& plot);

}  // namespace profsnd
