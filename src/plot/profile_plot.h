// The profile plot: frame, axes with ticks and labels, the station block,
// the temperature and salinity curves and the markers of the significant
// levels, for one depth and value window, drawn through the graphics kit.
#pragma once

#include <cstdint>

#include "plot/axis_ticks.h"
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
  // Salinity on a scale of its own along the top edge: salinity_min stands
  // at value_min and salinity_max at value_max (the values are then the
  // temperature's, along the bottom). Off with the shared axis, where
  // salinity is read on the values as they are.
  bool salinity_scale = false;
  float salinity_min = 0, salinity_max = 0;
};

// The value (x) where a salinity is drawn, and the salinity at a value.
float salinity_x(const PlotWindow& window, float salinity);
float salinity_at(const PlotWindow& window, float x);

struct PlotColours {
  bool colour_display = false;
  std::int16_t background = 0;
  std::int16_t frame = 7;
  std::int16_t curve = 7;   // temperature; salinity is curve + 1
  std::int16_t marker = 7;
  // The levels below a cut, and the boxes of the levels flagged bad (4)
  // and probably bad (3).
  std::int16_t rest = 7;
  std::int16_t flag_bad = 7;
  std::int16_t flag_doubtful = 7;
};

using PlotText = FixedText<600>;

// What the plot and the interactive view share between drawings.
struct PlotState {
  PlotWindow window;
  PlotColours colours;
  // The round ticks of the two scales (salinity on its own scale only).
  TickScale temperature_ticks;
  TickScale salinity_ticks;
  // The kit string the labels are drawn from.
  PlotText plot_text;
};

// Sets up the window and colours for depths depth_a..depth_b and values
// value_a..value_b, enters graphics mode on a cleared screen and draws all
// but the curves. Equal depths: the whole cast, and the rest of the file
// where a cut ended the read. With salinity on its own scale (unless the
// settings ask for the shared axis) the values are temperatures on round
// ticks around value_a..value_b and salinity_a..salinity_b, equal ends
// meaning the cast's own range; with the shared axis equal values are -3
// to 36 and the salinity ends are not used.
void draw_plot_frame(Run& run, GraphicsKit& kit, PlotState& plot, float depth_a, float depth_b,
                     float value_a, float value_b, float salinity_a = 0, float salinity_b = 0);
// Both curves, within the window's depths, clipped to the frame; the levels
// of the file below a cut greyed; a box on a curve at each level whose
// quality flag calls it bad or probably bad.
void draw_profile_curves(Run& run, GraphicsKit& kit, PlotState& plot);
// A cross on both curves at each selected level.
void mark_selected_points(Run& run, GraphicsKit& kit, PlotState& plot);
// Draws the first 79 characters of run.line_buffer at the text cursor.
void show_line(Run& run, GraphicsKit& kit, PlotState& plot);
// Draws plot.plot_text unchanged.
void show_text(GraphicsKit& kit, PlotState& plot);

}  // namespace profsnd
