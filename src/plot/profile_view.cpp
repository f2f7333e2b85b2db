// The interactive profile view: the loop of the full view, the cross-hair,
// the rubber box and the zoom, printing, and leaving.
#include "plot/profile_view.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "runtime/console_records.h"
#include "support/yes_no.h"

namespace profsnd {

namespace {

// Where the view's text lines stand, in vertical units below screen_top.
constexpr int kHelpMouseLine = 200;
constexpr int kHelpEnterLine = 210;
constexpr int kContinueLine = 220;
constexpr int kPrintLine = 230;
constexpr int kRestoreLine = 240;

constexpr float kCursorStep = 5;        // units per arrow key
constexpr float kCursorArm = 4;         // units either side of the cross-hair
constexpr float kFirstBoxSize = 10;     // units of the box before it is moved

enum class Step { full_view, redraw, cursor_loop, first_corner, box_loop, zoom, leave };

bool is_enter(const Key& k) { return k.extended == 0 && (k.code == keys::kEnter || k.code == '+'); }
bool is_esc(const Key& k) { return k.extended == 0 && k.code == keys::kEsc; }

// The next key, when there is one. Without a mouse only a key can change
// anything, so the view waits for it instead of spinning; a script that ends
// here then stops the run as it does at any other question.
std::optional<Key> next_key(Run& run, const ViewState& view) {
  Console& c = run.console();
  if (c.key_waiting() || !view.mouse_present) return read_key_or_stop(c);
  return std::nullopt;
}

// Buttons of a locator report with the "changed" mark taken off.
int plain_buttons(int buttons) {
  return buttons >= locator::kChanged ? buttons - locator::kChanged : buttons;
}

void draw_view_line(Run& run, GraphicsKit& kit, ViewState& view, int units, std::string_view text) {
  const PlotWindow& w = view.plot.window;
  kit.move_text_cursor(w.screen_left, w.screen_top + static_cast<float>(units) * w.depth_step);
  run.line_buffer = text;
  show_line(run, kit, view.plot);
}

int printer_status_of(Run& run) {
  if (run.config.printer_flag() == 0) return printer_state::kNotConfigured;
  PrinterPort* port = run.platform.printer;
  // A printer switched on in the configuration but with no target on this
  // machine is as good as none.
  if (port == nullptr || !port->configured()) return printer_state::kNotConfigured;
  return port->status() == 0 ? printer_state::kReady : printer_state::kNotReady;
}

// The redraw over the current frame: status lines, curves, markers, the
// cross-hair at the centre of the frame.
void redraw(Run& run, GraphicsKit& kit, ViewState& view, bool new_frame) {
  show_status_lines(run, kit, view);
  draw_profile_curves(run, kit, view.plot);
  if (view.markers_wanted) mark_selected_points(run, kit, view.plot);
  const PlotWindow& w = view.plot.window;
  kit.set_clip(w.screen_left, w.screen_bottom, w.screen_right, w.screen_top);
  if (new_frame) kit.drawing_complete();

  const int cursor_colour = view.plot.colours.colour_display ? 7 : 1;
  kit.set_colour(cursor_colour);
  // Keys typed ahead at a keyboard are stray; on a script or a pipe they
  // are the operator's next answers and must stay.
  if (run.console().has_screen()) flush_keys(run);

  view.cursor_x = (w.value_min + w.value_max) / 2;
  view.cursor_y = (w.depth_top + w.depth_bottom) / 2;
  kit.init_cursor(kCursorArm * w.depth_step, kCursorArm * w.value_step, cursor_colour);
  kit.move_cursor(view.cursor_x, view.cursor_y);
  if (view.mouse_present) {
    kit.set_locator(view.cursor_x, view.cursor_y);
    view.last_buttons = 0;
  }
}

// One pass of the cross-hair loop: the step that follows, or cursor_loop
// when nothing decided.
Step cursor_pass(Run& run, GraphicsKit& kit, ViewState& view) {
  const PlotWindow& w = view.plot.window;
  std::optional<Key> key = next_key(run, view);
  if (key) {
    if (is_esc(*key)) {
      if (!view.zoomed) return Step::leave;
      kit.close_graphics();
      return Step::full_view;
    }
    if (is_enter(*key)) return Step::first_corner;
    if (key->extended == 0) {
      if (key->code == 'p' || key->code == 'P') {
        kit.hide_cursor();
        if (run.header.status == printer_state::kReady)
          print_plot(run, kit, view, static_cast<char>(key->code));
      }
      return Step::leave;
    }
    int colour = 0;
    kit.inquire_cursor(view.cursor_x, view.cursor_y, colour);
    step_cursor(w, key->code, view.cursor_x, view.cursor_y);
    kit.move_cursor(view.cursor_x, view.cursor_y);
    if (view.mouse_present) kit.set_locator(view.cursor_x, view.cursor_y);
  }
  if (!view.mouse_present) return Step::cursor_loop;

  float x = 0, y = 0;
  int buttons = 0;
  kit.read_locator(x, y, buttons);
  buttons = plain_buttons(buttons);
  if (view.last_buttons > 0 && buttons == 0) {
    if (view.last_buttons == locator::kRightButton) {
      if (!view.zoomed) return Step::leave;
      kit.close_graphics();
      return Step::full_view;
    }
    if (view.last_buttons == locator::kLeftButton) return Step::first_corner;
  }
  if (x == view.cursor_x && y == view.cursor_y && buttons == 0) return Step::cursor_loop;
  view.last_buttons = buttons;
  view.cursor_x = x;
  view.cursor_y = y;
  clamp_to_frame(w, view.cursor_x, view.cursor_y);
  kit.move_cursor(view.cursor_x, view.cursor_y);
  kit.set_locator(view.cursor_x, view.cursor_y);
  return Step::cursor_loop;
}

void start_box(GraphicsKit& kit, ViewState& view) {
  const PlotWindow& w = view.plot.window;
  view.last_buttons = 0;
  int colour = 0;
  kit.inquire_cursor(view.first_x, view.first_y, colour);
  kit.hide_cursor();
  view.cursor_x = view.first_x + kFirstBoxSize * w.value_step;
  view.cursor_y = view.first_y - kFirstBoxSize * w.depth_step;
  clamp_to_frame(w, view.cursor_x, view.cursor_y);
  kit.set_xor(1);
  kit.draw_box(view.first_x, view.first_y, view.cursor_x, view.cursor_y);
  kit.move_to(view.cursor_x, view.cursor_y);
  if (view.mouse_present) kit.set_locator(view.cursor_x, view.cursor_y);
}

void erase_box(GraphicsKit& kit, const ViewState& view) {
  kit.draw_box(view.first_x, view.first_y, view.cursor_x, view.cursor_y);
}

Step cancel_box(GraphicsKit& kit, const ViewState& view) {
  erase_box(kit, view);
  kit.set_xor(0);
  return Step::redraw;
}

// One pass of the rubber-box loop.
Step box_pass(Run& run, GraphicsKit& kit, ViewState& view) {
  const PlotWindow& w = view.plot.window;
  std::optional<Key> key = next_key(run, view);
  if (key) {
    if (is_esc(*key)) return cancel_box(kit, view);
    if (is_enter(*key)) return Step::zoom;
    if (key->extended != 0) {
      erase_box(kit, view);
      int colour = 0;
      kit.inquire_position(view.cursor_x, view.cursor_y, colour);
      step_cursor(w, key->code, view.cursor_x, view.cursor_y);
      kit.draw_box(view.first_x, view.first_y, view.cursor_x, view.cursor_y);
      kit.move_to(view.cursor_x, view.cursor_y);
      if (view.mouse_present) kit.set_locator(view.cursor_x, view.cursor_y);
    }
  }
  if (!view.mouse_present) return Step::box_loop;

  float x = 0, y = 0;
  int buttons = 0;
  kit.read_locator(x, y, buttons);
  if (buttons == 0) return Step::box_loop;
  buttons = plain_buttons(buttons);
  if (view.last_buttons > 0 && buttons == 0) {
    if (view.last_buttons == locator::kRightButton) return cancel_box(kit, view);
    if (view.last_buttons == locator::kLeftButton) return Step::zoom;
  }
  if (x == view.cursor_x && y == view.cursor_y && buttons == view.last_buttons) return Step::box_loop;
  erase_box(kit, view);
  view.cursor_x = x;
  view.cursor_y = y;
  clamp_to_frame(w, view.cursor_x, view.cursor_y);
  kit.move_to(view.cursor_x, view.cursor_y);
  kit.set_locator(view.cursor_x, view.cursor_y);
  kit.draw_box(view.first_x, view.first_y, view.cursor_x, view.cursor_y);
  view.last_buttons = buttons;
  return Step::box_loop;
}

// Draws the window of the rubber box: depths widened to whole metres
// outwards, values left to the plot, which widens them to whole units or to
// round ticks; the box's salinities read on the salinity scale, so that
// both scales zoom at once.
void zoom(Run& run, GraphicsKit& kit, ViewState& view) {
  erase_box(kit, view);
  kit.set_xor(0);
  view.zoomed = true;
  float x1 = view.first_x, x2 = view.cursor_x;
  float y1 = view.first_y, y2 = view.cursor_y;
  order_pair(x1, x2);
  order_pair(y1, y2);
  y1 = std::trunc(y1);
  y2 = std::trunc(y2 + 0.9999f);
  const PlotWindow& w = view.plot.window;
  const float s1 = salinity_at(w, x1), s2 = salinity_at(w, x2);
  kit.close_graphics();
  draw_plot_frame(run, kit, view.plot, y1, y2, x1, x2, w.salinity_scale ? s1 : 0,
                  w.salinity_scale ? s2 : 0);
  draw_view_line(run, kit, view, kRestoreLine, "ESC restores full plot");
  kit.hide_text_cursor();
}

}  // namespace

void clamp_to_frame(const PlotWindow& window, float& x, float& y) {
  if (x < window.value_min) x = window.value_min;
  if (x > window.value_max) x = window.value_max;
  if (y < window.depth_top) y = window.depth_top;
  if (y > window.depth_bottom) y = window.depth_bottom;
}

void order_pair(float& a, float& b) {
  if (a > b) std::swap(a, b);
}

void step_cursor(const PlotWindow& window, int code, float& x, float& y) {
  struct Move {
    int code;
    int across, down;
  };
  static constexpr Move kMoves[] = {
      {keys::kRight, 1, 0},    {keys::kLeft, -1, 0},  {keys::kUp, 0, -1},      {keys::kDown, 0, 1},
      {keys::kHome, -1, -1},   {keys::kEnd, -1, 1},   {keys::kPageUp, 1, -1},  {keys::kPageDown, 1, 1},
  };
  for (const Move& m : kMoves) {
    if (m.code != code) continue;
    x += static_cast<float>(m.across) * kCursorStep * window.value_step;
    y += static_cast<float>(m.down) * kCursorStep * window.depth_step;
    clamp_to_frame(window, x, y);
    return;
  }
}

void show_status_lines(Run& run, GraphicsKit& kit, ViewState& view) {
  draw_view_line(run, kit, view, kContinueLine, "ESC to continue");
  run.header.status = static_cast<std::int16_t>(printer_status_of(run));
  if (run.header.status == printer_state::kReady)
    draw_view_line(run, kit, view, kPrintLine, "or p, or P to print");
}

void print_plot(Run& run, GraphicsKit& kit, ViewState& view, char key) {
  const bool double_size = key == 'P';
  view.print_options = PrintOptions{};
  view.print_options[0] = double_size ? 1 : 0;
  view.print_options[1] = 1;
  view.print_options[2] = 0;
  view.print_options[3] = 1;
  view.print_options[4] = double_size ? 2 : 1;

  // The help and status lines are painted over with blanks in the
  // background colour, so that they do not come out on paper.
  view.plot.plot_text.blank();
  view.plot.plot_text.at(1) = '\\';
  view.plot.plot_text.at(24) = '\\';
  const PlotWindow& w = view.plot.window;
  for (int units : {kHelpMouseLine, kHelpEnterLine, kContinueLine, kPrintLine, kRestoreLine}) {
    kit.move_text_cursor(w.screen_left, w.screen_top + static_cast<float>(units) * w.depth_step);
    show_text(kit, view.plot);
  }
  kit.hide_text_cursor();
  kit.set_print_options(view.print_options);
  kit.print_screen();
  // A job that was not rendered (the kit has said why) sends nothing: a
  // spool command would print the reset bytes alone on a page.
  int operation = 0, error = 0;
  kit.inquire_error(operation, error);
  if (operation == kPrintScreenOperation) return;

  if (PrinterPort* port = run.platform.printer) {
    // The printer's reset command (ESC @).
    port->put_char(27);
    port->put_char(64);
    port->end_job();
  }
}

void run_profile_view(Run& run) {
  GraphicsKit* graphics = run.platform.graphics;
  if (graphics == nullptr) return;
  GraphicsKit& kit = *graphics;
  ViewState view;

  view.markers_wanted = run.header.point_count > 1 && ask_yes_no(run, "Include inflection points");
  kit.init_locator(locator::kMouse, 2);
  int operation = 0, error = 0;
  kit.inquire_error(operation, error);
  view.mouse_present = operation == 0;

  Step step = Step::full_view;
  bool new_frame = false;
  while (step != Step::leave) {
    switch (step) {
      case Step::full_view:
        draw_plot_frame(run, kit, view.plot, 0, 0, 0, 0);
        view.zoomed = false;
        draw_view_line(run, kit, view, kHelpMouseLine, "Use mouse or arrows");
        draw_view_line(run, kit, view, kHelpEnterLine, "and Enter to zoom.");
        new_frame = true;
        step = Step::redraw;
        break;
      case Step::redraw:
        redraw(run, kit, view, new_frame);
        new_frame = false;
        step = Step::cursor_loop;
        break;
      case Step::cursor_loop:
        kit.poll_events();
        step = cursor_pass(run, kit, view);
        break;
      case Step::first_corner:
        start_box(kit, view);
        step = Step::box_loop;
        break;
      case Step::box_loop:
        kit.poll_events();
        step = box_pass(run, kit, view);
        break;
      case Step::zoom:
        zoom(run, kit, view);
        new_frame = true;
        step = Step::redraw;
        break;
      case Step::leave:
        break;
    }
  }

  if (view.mouse_present) kit.init_locator(locator::kOff, 2);
  kit.close_graphics();
}

}  // namespace profsnd
