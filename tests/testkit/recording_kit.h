// A graphics kit for tests that records every call, with the device answers
// of a 640 x 480 colour display (or of the device code given), a locator that
// plays back scripted reads, and no picture.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "plot/graphics_kit.h"

namespace profsnd::testing {

struct KitCall {
  std::string op;
  // Integer arguments are stored as floats so that one vector serves every call. Inquiries leave
  // it empty: their answers are not recorded.
  std::vector<float> args;
  // The two driver selections put the driver's name here; for the remaining calls it stays empty.
  std::string text;  // draw_text: the text between the delimiters
};

struct LocatorRead {
  float x = 0, y = 0;
  int buttons = 0;
};

// The overrides answer from the public fields and append to calls, so a test can set a field
// before the drawing code runs and read the state afterwards. Nothing is checked or refused here,
// whatever the order of the calls.
class RecordingKit : public GraphicsKit {
 public:
  std::vector<KitCall> calls;
  int device_code = 46;
  // init_locator then reports no mouse.
  bool mouse_present = true;
  // read_locator plays these back; when they run out it repeats the last
  // position set, with no buttons.
  std::deque<LocatorRead> locator_script;
  std::vector<std::int16_t> print_options;

  // The calls named op, in order.
  std::vector<KitCall> named(std::string_view op) const {
    // Returns copies, so the result stays valid when later calls make the vector grow.
    std::vector<KitCall> r;
    for (const KitCall& c : calls)
      if (c.op == op) r.push_back(c);
    return r;
  }

  void select_display_driver(std::string_view n) override { add("select_display_driver", {}, n); }
  void select_printer_driver(std::string_view n) override { add("select_printer_driver", {}, n); }
  void inquire_device_code(int& code) override {
    code = device_code;
    add("inquire_device_code", {});
  }
  void start_graphics(int mode) override { add("start_graphics", {f(mode)}); }
  void close_graphics() override { add("close_graphics", {}); }
  void clear_screen() override { add("clear_screen", {}); }
  // Gives the largest coordinates, not the size: 639 and 479 for a display of 640 x 480.
  void inquire_device_size(int& max_x, int& max_y) override {
    max_x = kScreenWidth - 1;
    max_y = kScreenHeight - 1;
    add("inquire_device_size", {});
  }
  void select_real_format(int v) override { add("select_real_format", {f(v)}); }
  // World and clip limits are only recorded. No coordinate is converted or cut, so the positions
  // kept below stay in the caller's units.
  void set_world(float l, float b, float r, float t) override { add("set_world", {l, b, r, t}); }
  void set_clip(float l, float b, float r, float t) override { add("set_clip", {l, b, r, t}); }
  // Kept as well as recorded, because inquire_position hands the colour back.
  void set_colour(int c) override {
    colour = c;
    add("set_colour", {f(c)});
  }
  void set_line_width(int w) override { add("set_line_width", {f(w)}); }
  void set_xor(int on) override { add("set_xor", {f(on)}); }
  void move_to(float x, float y) override { pen(x, y, "move_to"); }
  void line_to(float x, float y) override { pen(x, y, "line_to"); }
  void point_at(float x, float y) override { pen(x, y, "point_at"); }
  // The record holds the offset, while the pen holds the sum: from (10, 20), a call with (5, -3)
  // records 5 and -3 and leaves the pen at (15, 17).
  void line_by(float dx, float dy) override {
    add("line_by", {dx, dy});
    pen_x += dx;
    pen_y += dy;
  }
  void draw_box(float a, float b, float c, float d) override { add("draw_box", {a, b, c, d}); }
  void set_text_style(int a, int b, int c, int d) override { add("set_text_style", {f(a), f(b), f(c), f(d)}); }
  void set_text_colours(int a, int b) override { add("set_text_colours", {f(a), f(b)}); }
  void move_text_cursor(float x, float y) override {
    text_x = x;
    text_y = y;
    add("move_text_cursor", {x, y});
  }
  // Recorded with the text cursor's position, as args.
  void draw_text(std::string_view s) override {
    // The first character is the delimiter and the text ends where it next occurs, so "|Depth|"
    // gives "Depth". Without a closing delimiter the rest of the string is taken. The text cursor
    // does not advance afterwards.
    std::string_view body = s.empty() ? s : s.substr(1);
    if (!s.empty()) body = body.substr(0, body.find(s[0]));
    add("draw_text", {text_x, text_y}, body);
  }
  void hide_text_cursor() override { add("hide_text_cursor", {}); }
  void init_cursor(float v, float h, int c) override { add("init_cursor", {v, h, f(c)}); }
  void move_cursor(float x, float y) override {
    cursor_x = x;
    cursor_y = y;
    add("move_cursor", {x, y});
  }
  void inquire_cursor(float& x, float& y, int& c) override {
    x = cursor_x;
    y = cursor_y;
    c = 0;
    add("inquire_cursor", {});
  }
  void hide_cursor() override { add("hide_cursor", {}); }
  void inquire_position(float& x, float& y, int& c) override {
    x = pen_x;
    y = pen_y;
    c = colour;
    add("inquire_position", {});
  }
  // Each call sets the error state afresh: a nonzero kind without a mouse leaves the operation
  // code for inquire_error, and any other call clears it.
  void init_locator(int kind, int d) override {
    error_operation = (kind != 0 && !mouse_present) ? kInitLocatorOperation : 0;
    add("init_locator", {f(kind), f(d)});
  }
  // A scripted read also becomes the stored position. After a single entry of (3, 4) with buttons
  // 1, the next read gives (3, 4) with buttons 0.
  void read_locator(float& x, float& y, int& b) override {
    if (!locator_script.empty()) {
      LocatorRead r = locator_script.front();
      locator_script.pop_front();
      locator_x = r.x;
      locator_y = r.y;
      b = r.buttons;
    } else {
      b = 0;
    }
    x = locator_x;
    y = locator_y;
    add("read_locator", {});
  }
  void set_locator(float x, float y) override {
    locator_x = x;
    locator_y = y;
    add("set_locator", {x, y});
  }
  // Reading does not clear the error; it is reported again until another init_locator resets it.
  void inquire_error(int& op, int& err) override {
    op = error_operation;
    err = op != 0 ? 1 : 0;
    add("inquire_error", {});
  }
  // The span does not own its values, so they are copied; a later call replaces the earlier
  // options.
  void set_print_options(std::span<const std::int16_t> b) override {
    print_options.assign(b.begin(), b.end());
    add("set_print_options", {});
  }
  void print_screen() override { add("print_screen", {}); }
  // Leaves no record, so a loop that polls does not fill calls.
  void poll_events() override {}
  void drawing_complete() override { add("drawing_complete", {}); }

  // Pen, text cursor, graphics cursor and locator each have a position of their own; moving one
  // leaves the others where they were.
  float pen_x = 0, pen_y = 0, text_x = 0, text_y = 0;
  float cursor_x = 0, cursor_y = 0, locator_x = 0, locator_y = 0;
  int colour = 0, error_operation = 0;

 private:
  static float f(int v) { return static_cast<float>(v); }
  // Copies the text, since the caller's view may no longer be valid when the test looks at the
  // record.
  void add(std::string op, std::vector<float> args, std::string_view text = {}) {
    calls.push_back({std::move(op), std::move(args), std::string(text)});
  }
  // Shared by the absolute pen calls. A line_to record holds only the end point; the line starts
  // where the pen stood before.
  void pen(float x, float y, const char* op) {
    pen_x = x;
    pen_y = y;
    add(op, {x, y});
  }
};

}  // namespace profsnd::testing
