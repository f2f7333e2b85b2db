// The interactive profile view: the full plot with its help lines, the
// cross-hair moved by the arrow keys or the mouse, the rubber box, the zoom
// (and the zoom within a zoom), the way back to the full plot, printing the
// screen, and leaving back to the main sequence.
#pragma once

#include <array>
#include <cstdint>

#include "plot/graphics_kit.h"
#include "plot/profile_plot.h"
#include "state/run.h"

namespace profsnd {

// The printer status the view keeps in run.header.status while it runs.
namespace printer_state {
constexpr int kReady = 0;
constexpr int kNotReady = -1;
constexpr int kNotConfigured = 1;
}  // namespace printer_state

// The block handed to set_print_options: k, 1, 0, 1, m, then zero words.
using PrintOptions = std::array<std::int16_t, 16>;

// Everything the view keeps between its steps.
struct ViewState {
  PlotState plot;
  bool markers_wanted = false;
  bool mouse_present = false;
  bool zoomed = false;
  // Buttons of the last mouse report that changed something (0 after each
  // redraw).
  int last_buttons = 0;
  // Cross-hair, or the moving corner of the rubber box, in value and depth.
  float cursor_x = 0, cursor_y = 0;
  float first_x = 0, first_y = 0;
  PrintOptions print_options{};
};

// Shows the plot of the current cast until the operator leaves it; the
// profile and the selected levels are left as they were. Without a graphics
// kit it returns at once.
void run_profile_view(Run& run);

// Limits the point to the frame: values value_min..value_max, depths
// depth_top..depth_bottom.
void clamp_to_frame(const PlotWindow& window, float& x, float& y);
// Swaps a and b when a > b.
void order_pair(float& a, float& b);
// Moves the point 5 units for an arrow, Home, End, Page Up or Page Down scan
// code (up is less depth), then clamps it to the frame; any other code
// leaves it alone.
void step_cursor(const PlotWindow& window, int code, float& x, float& y);

// "ESC to continue", the printer status into run.header.status and, when
// the printer is ready, "or p, or P to print".
void show_status_lines(Run& run, GraphicsKit& kit, ViewState& view);
// Prints the screen for key 'p' (normal) or 'P' (double size) with the help
// lines blanked out, then resets the printer.
void print_plot(Run& run, GraphicsKit& kit, ViewState& view, char key);

}  // namespace profsnd
