// The real graphics kit: world-to-pixel mapping, clipping, Bresenham lines,
// boxes, XOR drawing, text cells, the cross-hair overlay, the locator, the
// print hook and the PNG snapshots of completed drawings.
#include "plot/framebuffer_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "plot/kit_font.h"
#include "plot/png_snapshot.h"
#include "runtime/console_records.h"

namespace profsnd {

const std::array<Rgb, kColourCount> kPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

namespace {

// A 16-colour display in the driver's numbering.
constexpr int kDeviceCode = 46;
// How long poll_events waits for window input when none is pending.
constexpr int kPollWaitMs = 10;
// Pixel coordinates beyond this are cut before Bresenham runs, so a curve
// point far outside a zoomed window costs no more than one inside it.
constexpr double kFarPixel = 8192.0;

// The first character of a kit string is its delimiter, and the text runs to the next one: "/ABC/"
// gives ABC. Without a closing delimiter all the rest is taken. The result is a view into the
// caller's string and must not outlive it.
std::string_view kit_string_text(std::string_view s) {
  if (s.empty()) return {};
  char delimiter = s[0];
  std::string_view rest = s.substr(1);
  std::size_t end = rest.find(delimiter);
  return end == std::string_view::npos ? rest : rest.substr(0, end);
}

long round_pixel(double v) {
  // A point without a place (a world of infinite extent) lies far outside.
  if (std::isnan(v)) v = 1.0e9;
  // The cut comes before the conversion, since converting a double that does not fit a long is
  // undefined. Adding a half and taking the floor rounds halves upwards on both sides of zero: 2.5
  // gives 3 and -2.5 gives -2.
  v = std::clamp(v, -1.0e9, 1.0e9);
  return static_cast<long>(std::floor(v + 0.5));
}

// Cuts the segment to the rectangle (Liang-Barsky); false when nothing is left.
bool cut_segment(double& x0, double& y0, double& x1, double& y1, double left, double top,
                 double right, double bottom) {
  // t0 and t1 bound the part of the segment still inside, as fractions of its length. Going from x
  // = -10 to 10 with edges at 0 and 5, the left edge raises t0 to 0.5 and the right edge lowers t1
  // to 0.75, which leaves x from 0 to 5.
  double t0 = 0.0, t1 = 1.0;
  double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge: it is either wholly outside, or the edge does not
    // limit it and the division is skipped.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // Both new ends are computed from the old start, so it is kept before x0 and y0 are overwritten.
  double ox = x0, oy = y0;
  x0 = ox + t0 * dx;
  y0 = oy + t0 * dy;
  x1 = ox + t1 * dx;
  y1 = oy + t1 * dy;
  return true;
}

// A framebuffer of zeros (an aggregate of bytes, so the block is one).
Framebuffer* zeroed_framebuffer() {
  // Memory from calloc has to be released with free, not delete.
  void* block = std::calloc(1, sizeof(Framebuffer));
  if (!block) throw std::bad_alloc();
  return static_cast<Framebuffer*>(block);
}

}  // namespace

FramebufferKit::FramebufferKit(Console& console, KitOptions options)
    : console_(console), options_(std::move(options)), frame_(zeroed_framebuffer()) {}

FramebufferKit::~FramebufferKit() {
  if (display_ && display_shown_) display_->hide();
}

// Called from start_graphics and init_locator, whichever comes first. The flag is set before the
// attempt, so a display that fails to open is not tried again and the message is written at most
// once.
void FramebufferKit::open_display_once() {
  if (display_tried_) return;
  display_tried_ = true;
  display_ = options_.open_display ? options_.open_display() : open_best_display(false, false);
  // An operator at a terminal without a desktop would otherwise face a
  // screen that waits for keys and shows no plot; a window that was wanted
  // and did not open is said on any console, with its reason.
  if (!display_ || display_->name() != "headless") return;
  const std::string why(display_->no_window_reason());
  // On a console without a screen, a missing window is mentioned only if there is a reason to
  // give.
  if (!console_.has_screen() && why.empty()) return;
  write_record(console_, " No display for the plot here: " + (why.empty() ? std::string() : why + "; ") +
                             (options_.snapshot_folder.empty()
                                  ? std::string("ESC leaves it.")
                                  : "pictures go to " + options_.snapshot_folder + "; ESC leaves it."));
}

// --- Drivers and mode -------------------------------------------------------

void FramebufferKit::select_display_driver(std::string_view name) {
  // The name arrives as a delimited kit string; only the text between the delimiters is stored.
  display_driver_ = std::string(kit_string_text(name));
}

void FramebufferKit::select_printer_driver(std::string_view name) {
  printer_driver_ = std::string(kit_string_text(name));
}

void FramebufferKit::inquire_device_code(int& code) { code = kDeviceCode; }

// Puts the drawing state back to its start: black frame, world units equal to pixels, colour 15,
// XOR off. The locator, the driver names and the print options keep their values.
void FramebufferKit::start_graphics(int) {
  open_display_once();
  // A show() that fails leaves the flag false, so the next start_graphics tries again.
  if (display_ && !display_shown_) display_shown_ = display_->show();
  in_graphics_ = true;
  frame_->pixel.fill(0);
  world_left_ = 0;
  // Pixel rows count downwards, so the bottom edge has the larger value, and world_to_pixel then
  // works at scale 1.
  world_bottom_ = static_cast<float>(kScreenHeight - 1);
  world_right_ = static_cast<float>(kScreenWidth - 1);
  world_top_ = 0;
  clip_ = PixelRect{};
  clip_left_ = world_left_;
  clip_bottom_ = world_bottom_;
  clip_right_ = world_right_;
  clip_top_ = world_top_;
  colour_ = 15;
  xor_ = false;
  pen_x_ = pen_y_ = 0;
  text_width_multiple_ = text_height_multiple_ = 1;
  text_foreground_ = 15;
  text_background_ = 0;
  text_px_ = text_py_ = 0;
  cursor_shown_ = false;
  picture_changed_ = true;
}

// Only hides the display and keeps it open, so a later start_graphics can show it again. The
// frame's contents stay.
void FramebufferKit::close_graphics() {
  cursor_shown_ = false;
  in_graphics_ = false;
  if (display_ && display_shown_) {
    display_->hide();
    display_shown_ = false;
  }
}

void FramebufferKit::clear_screen() {
  // Fills with the current drawing colour, not with black, and takes no notice of the clip or of
  // XOR mode.
  frame_->pixel.fill(static_cast<std::uint8_t>(colour_));
  picture_changed_ = true;
}

void FramebufferKit::inquire_device_size(int& max_x, int& max_y) {
  max_x = kScreenWidth - 1;
  max_y = kScreenHeight - 1;
}

void FramebufferKit::select_real_format(int) {}

// --- World and clip -----------------------------------------------------------

void FramebufferKit::set_world(float left, float bottom, float right, float top) {
  // Affects later conversions only: pixels already drawn, the clip in pixels and the text position
  // stay where they are, while the pen keeps its world coordinates.
  world_left_ = left;
  world_bottom_ = bottom;
  world_right_ = right;
  world_top_ = top;
}

// The left edge maps to column 0 and the top edge to row 0, whichever way the axes run. With
// bottom 0 and top 100, the height is -100 and y = 75 gives (75 - 100) / -100, a quarter of the
// way down. A world without width or height gets scale 1 instead of a division by zero.
void FramebufferKit::world_to_pixel(float x, float y, long& px, long& py) const {
  double w = static_cast<double>(world_right_) - world_left_;
  double h = static_cast<double>(world_bottom_) - world_top_;
  double sx = w != 0.0 ? (kScreenWidth - 1) / w : 1.0;
  double sy = h != 0.0 ? (kScreenHeight - 1) / h : 1.0;
  px = round_pixel((static_cast<double>(x) - world_left_) * sx);
  py = round_pixel((static_cast<double>(y) - world_top_) * sy);
}

// The inverse of world_to_pixel, used for pointer positions. In a world without width every column
// gives the left edge, and likewise for rows.
void FramebufferKit::pixel_to_world(int px, int py, float& x, float& y) const {
  double w = static_cast<double>(world_right_) - world_left_;
  double h = static_cast<double>(world_bottom_) - world_top_;
  x = static_cast<float>(world_left_ + px * w / (kScreenWidth - 1));
  y = static_cast<float>(world_top_ + py * h / (kScreenHeight - 1));
}

// Keeps the clip twice: in world units, where move_cursor clamps the cross-hair, and in pixels for
// drawing. The corners are sorted because either axis may run backwards. A clip wholly off the
// screen ends with its low edge above its high one, so no pixel passes.
void FramebufferKit::set_clip(float left, float bottom, float right, float top) {
  clip_left_ = left;
  clip_bottom_ = bottom;
  clip_right_ = right;
  clip_top_ = top;
  long x0, y0, x1, y1;
  world_to_pixel(left, top, x0, y0);
  world_to_pixel(right, bottom, x1, y1);
  clip_.x0 = std::max(0L, std::min(x0, x1));
  clip_.x1 = std::min<long>(kScreenWidth - 1, std::max(x0, x1));
  clip_.y0 = std::max(0L, std::min(y0, y1));
  clip_.y1 = std::min<long>(kScreenHeight - 1, std::max(y0, y1));
}

// --- Drawing state ---------------------------------------------------------------

void FramebufferKit::set_colour(int colour) { colour_ = std::clamp(colour, 0, kColourCount - 1); }

void FramebufferKit::set_line_width(int) {}

void FramebufferKit::set_xor(int on) { xor_ = on != 0; }

// --- Pen ---------------------------------------------------------------------------

void FramebufferKit::plot_pixel(long x, long y) {
  // set_clip cuts the clip to the screen, so this one test also keeps the access inside the frame.
  if (x < clip_.x0 || x > clip_.x1 || y < clip_.y0 || y > clip_.y1) return;
  std::uint8_t& p = frame_->at(static_cast<int>(x), static_cast<int>(y));
  // XOR works on colour numbers: 15 over 4 gives 11, and drawing 15 again gives 4 back.
  p = xor_ ? static_cast<std::uint8_t>(p ^ colour_) : static_cast<std::uint8_t>(colour_);
}

// Bresenham's algorithm, with both ends drawn; a line of no length gives one pixel. dy is held
// negative, so err balances the two directions. From (0,0) to (3,1) it starts at 2 and visits
// (0,0), (1,0), (2,1) and (3,1).
void FramebufferKit::draw_line_pixels(long x0, long y0, long x1, long y1) {
  long dx = std::labs(x1 - x0), dy = -std::labs(y1 - y0);
  long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  long err = dx + dy;
  for (;;) {
    plot_pixel(x0, y0);
    if (x0 == x1 && y0 == y1) break;
    // Both tests use this value from before the step, which allows x and y to move together on a
    // diagonal.
    long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  picture_changed_ = true;
}

void FramebufferKit::move_to(float x, float y) {
  pen_x_ = x;
  pen_y_ = y;
}

void FramebufferKit::line_to(float x, float y) {
  long x0, y0, x1, y1;
  world_to_pixel(pen_x_, pen_y_, x0, y0);
  world_to_pixel(x, y, x1, y1);
  // The pen moves before the line can be dropped as invisible, so the next line_to starts from the
  // point that was asked for.
  pen_x_ = x;
  pen_y_ = y;
  auto far = [](long v) { return std::fabs(static_cast<double>(v)) > kFarPixel; };
  if (far(x0) || far(y0) || far(x1) || far(y1)) {
    double fx0 = static_cast<double>(x0), fy0 = static_cast<double>(y0);
    double fx1 = static_cast<double>(x1), fy1 = static_cast<double>(y1);
    // The rectangle is one pixel wider than the clip on each side, so a cut end lands outside it
    // and plot_pixel drops it. Nearby lines skip the cut, because moving and rounding their ends
    // could change which pixels are chosen.
    if (!cut_segment(fx0, fy0, fx1, fy1, static_cast<double>(clip_.x0) - 1,
                     static_cast<double>(clip_.y0) - 1, static_cast<double>(clip_.x1) + 1,
                     static_cast<double>(clip_.y1) + 1))
      return;
    x0 = round_pixel(fx0);
    y0 = round_pixel(fy0);
    x1 = round_pixel(fx1);
    y1 = round_pixel(fy1);
  }
  draw_line_pixels(x0, y0, x1, y1);
}

void FramebufferKit::point_at(float x, float y) {
  long px, py;
  world_to_pixel(x, y, px, py);
  plot_pixel(px, py);
  pen_x_ = x;
  pen_y_ = y;
  picture_changed_ = true;
}

void FramebufferKit::line_by(float dx, float dy) { line_to(pen_x_ + dx, pen_y_ + dy); }

void FramebufferKit::draw_box(float x1, float y1, float x2, float y2) {
  long ax, ay, bx, by;
  world_to_pixel(x1, y1, ax, ay);
  world_to_pixel(x2, y2, bx, by);
  // One pixel outside the screen is as far as an edge may go. This bounds the loops and keeps a
  // hidden edge hidden: a left side at -500 becomes -1, not a false line in column 0.
  long left = std::clamp(std::min(ax, bx), -1L, static_cast<long>(kScreenWidth));
  long right = std::clamp(std::max(ax, bx), -1L, static_cast<long>(kScreenWidth));
  long top = std::clamp(std::min(ay, by), -1L, static_cast<long>(kScreenHeight));
  long bottom = std::clamp(std::max(ay, by), -1L, static_cast<long>(kScreenHeight));
  // Every outline pixel exactly once, so that XOR drawing twice restores.
  for (long x = left; x <= right; ++x) plot_pixel(x, top);
  // In a box one row high, drawing the same row again would undo it in XOR mode.
  if (bottom != top)
    for (long x = left; x <= right; ++x) plot_pixel(x, bottom);
  // Starts below the top row and ends above the bottom one, since the corners are already drawn.
  for (long y = top + 1; y < bottom; ++y) {
    plot_pixel(left, y);
    if (right != left) plot_pixel(right, y);
  }
  pen_x_ = x2;
  pen_y_ = y2;
  picture_changed_ = true;
}

// --- Text -----------------------------------------------------------------------------

void FramebufferKit::set_text_style(int width_multiple, int height_multiple, int, int) {
  // Each multiple stretches the 8 x 8 glyph, so a character cell measures from 8 to 64 pixels a
  // side.
  text_width_multiple_ = std::clamp(width_multiple, 1, 8);
  text_height_multiple_ = std::clamp(height_multiple, 1, 8);
}

void FramebufferKit::set_text_colours(int foreground, int background) {
  text_foreground_ = std::clamp(foreground, 0, kColourCount - 1);
  text_background_ = std::clamp(background, 0, kColourCount - 1);
}

void FramebufferKit::move_text_cursor(float x, float y) {
  // Converted to pixels at once, so a later set_world does not move the text. The point is the
  // bottom left corner of the next character cell.
  world_to_pixel(x, y, text_px_, text_py_);
  text_cursor_shown_ = true;
}

// Paints the whole cell, background included, and overwrites what was there even in XOR mode. The
// bottom row belongs to the cell: with a height multiple of 2 and bottom 99, it covers rows 84 to
// 99.
void FramebufferKit::draw_glyph(unsigned char c, long left, long bottom) {
  const Glyph& glyph = kit_glyph(c);
  const long top = bottom - 8 * text_height_multiple_ + 1;
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      // The highest bit of a glyph row is its leftmost pixel.
      bool ink = (glyph[static_cast<std::size_t>(row)] >> (7 - col)) & 1;
      auto colour = static_cast<std::uint8_t>(ink ? text_foreground_ : text_background_);
      for (int dy = 0; dy < text_height_multiple_; ++dy) {
        long y = top + row * text_height_multiple_ + dy;
        if (y < clip_.y0 || y > clip_.y1) continue;
        for (int dx = 0; dx < text_width_multiple_; ++dx) {
          long x = left + col * text_width_multiple_ + dx;
          if (x < clip_.x0 || x > clip_.x1) continue;
          frame_->at(static_cast<int>(x), static_cast<int>(y)) = colour;
        }
      }
    }
  }
}

void FramebufferKit::draw_text(std::string_view kit_string) {
  for (char c : kit_string_text(kit_string)) {
    draw_glyph(static_cast<unsigned char>(c), text_px_, text_py_);
    // The position stays after the last character, so another draw_text carries on from there. The
    // pen is not moved.
    text_px_ += 8L * text_width_multiple_;
  }
  picture_changed_ = true;
}

void FramebufferKit::hide_text_cursor() { text_cursor_shown_ = false; }

// --- Cross-hair ---------------------------------------------------------------------------

void FramebufferKit::init_cursor(float v_half, float h_half, int colour) {
  // The half lengths are in world units, so the cross-hair's size on the screen follows the world
  // in force. This call alone does not show it.
  cursor_v_half_ = std::fabs(v_half);
  cursor_h_half_ = std::fabs(h_half);
  cursor_colour_ = std::clamp(colour, 0, kColourCount - 1);
}

void FramebufferKit::move_cursor(float x, float y) {
  // The limits are sorted first, because clamp needs the lower one first and a world axis may run
  // backwards.
  cursor_x_ = std::clamp(x, std::min(clip_left_, clip_right_), std::max(clip_left_, clip_right_));
  cursor_y_ = std::clamp(y, std::min(clip_top_, clip_bottom_), std::max(clip_top_, clip_bottom_));
  // The cross-hair stays cut to the clip in force when it was moved, even if set_clip changes the
  // drawing clip afterwards.
  cursor_clip_ = clip_;
  cursor_shown_ = true;
  picture_changed_ = true;
}

void FramebufferKit::inquire_cursor(float& x, float& y, int& colour) {
  x = cursor_x_;
  y = cursor_y_;
  colour = cursor_colour_;
}

void FramebufferKit::hide_cursor() {
  if (cursor_shown_) picture_changed_ = true;
  cursor_shown_ = false;
}

void FramebufferKit::inquire_position(float& x, float& y, int& colour) {
  x = pen_x_;
  y = pen_y_;
  colour = colour_;
}

// The cross-hair goes into the copy and never into the frame, so moving or hiding it needs no
// repair of the drawing underneath. Display, printer and snapshots all take their picture from
// here.
void FramebufferKit::compose_screen(Framebuffer& out) const {
  out = *frame_;
  if (!cursor_shown_) return;
  long cx, cy, ex, ey;
  world_to_pixel(cursor_x_, cursor_y_, cx, cy);
  // Maps a second point at the far ends of the arms, so their pixel lengths follow the world's
  // scale on each axis.
  world_to_pixel(cursor_x_ + cursor_h_half_, cursor_y_ + cursor_v_half_, ex, ey);
  long h = std::labs(ex - cx), v = std::labs(ey - cy);
  const PixelRect& r = cursor_clip_;
  auto put = [&](long x, long y) {
    if (x < r.x0 || x > r.x1 || y < r.y0 || y > r.y1) return;
    out.at(static_cast<int>(x), static_cast<int>(y)) = static_cast<std::uint8_t>(cursor_colour_);
  };
  for (long x = cx - h; x <= cx + h; ++x) put(x, cy);
  for (long y = cy - v; y <= cy + v; ++y) put(cx, y);
}

// --- Locator ------------------------------------------------------------------------------

void FramebufferKit::init_locator(int kind, int) {
  // Clears the previous error first; the caller learns the outcome through inquire_error. A kind
  // other than the mouse, or a display without a pointer, leaves the locator off with error 1.
  error_operation_ = error_code_ = 0;
  if (kind == locator::kOff) {
    locator_on_ = false;
    return;
  }
  // The locator may be asked for before graphics start, and has_pointer needs an open display.
  open_display_once();
  if (kind == locator::kMouse && display_ && display_->has_pointer()) {
    locator_on_ = true;
    locator_buttons_ = 0;
    locator_changed_ = false;
    return;
  }
  locator_on_ = false;
  error_operation_ = kInitLocatorOperation;
  error_code_ = 1;
}

void FramebufferKit::read_locator(float& x, float& y, int& buttons) {
  x = locator_x_;
  y = locator_y_;
  buttons = locator_on_ ? locator_buttons_ : 0;
  // The change mark is added to the button bits and then cleared, so each change is reported by
  // one read only. With the locator off, the position is still returned but the buttons are 0.
  if (locator_on_ && locator_changed_) buttons += locator::kChanged;
  locator_changed_ = false;
}

void FramebufferKit::set_locator(float x, float y) {
  locator_x_ = x;
  locator_y_ = y;
  if (!locator_on_ || !display_) return;
  long px, py;
  world_to_pixel(x, y, px, py);
  px = std::clamp(px, 0L, static_cast<long>(kScreenWidth - 1));
  py = std::clamp(py, 0L, static_cast<long>(kScreenHeight - 1));
  // Remembers where the pointer is sent, so that pointer() can recognise the event this move
  // causes.
  warped_x_ = px;
  warped_y_ = py;
  display_->warp_pointer(static_cast<int>(px), static_cast<int>(py));
}

void FramebufferKit::inquire_error(int& operation, int& error) {
  operation = error_operation_;
  error = error_code_;
}

// --- Input from the display -----------------------------------------------------------------

void FramebufferKit::key(Key key) { console_.push_key(key); }

void FramebufferKit::pointer(int x, int y, int buttons) {
  if (!locator_on_) return;
  if (x == warped_x_ && y == warped_y_ && buttons == locator_buttons_) {
    // The echo of our own set_locator: the locator keeps its exact position.
    warped_x_ = warped_y_ = -1;
    return;
  }
  warped_x_ = warped_y_ = -1;
  float wx, wy;
  pixel_to_world(x, y, wx, wy);
  // An event that changes neither place nor buttons does not count as a change.
  if (wx == locator_x_ && wy == locator_y_ && buttons == locator_buttons_) return;
  locator_x_ = wx;
  locator_y_ = wy;
  locator_buttons_ = buttons;
  locator_changed_ = true;
}

// Closing the window acts as the Esc key, so the program leaves the plot the same way in both
// cases.
void FramebufferKit::close_requested() { console_.push_key(Key{keys::kEsc, 0}); }

// --- Printing ---------------------------------------------------------------------------------

void FramebufferKit::set_print_options(std::span<const std::int16_t> block) {
  print_options_.assign(block.begin(), block.end());
}

void FramebufferKit::print_screen() {
  // Errors go to inquire_error: 1 when no printer driver is selected or no printer is attached,
  // otherwise the printer's own code. A message is written only if the printer gave a reason.
  error_operation_ = error_code_ = 0;
  if (printer_driver_.empty() || screen_printer_ == nullptr) {
    error_operation_ = kPrintScreenOperation;
    error_code_ = 1;
    return;
  }
  Framebuffer screen;
  compose_screen(screen);
  std::string why;
  int code = screen_printer_->print_screen(screen, print_options_, printer_driver_, why);
  if (code != 0) {
    error_operation_ = kPrintScreenOperation;
    error_code_ = code;
    if (!why.empty()) write_record(console_, " *** ERROR Plot not printed: " + why);
  }
}

// --- Showing ------------------------------------------------------------------------------------

void FramebufferKit::present() {
  // While the display is hidden the changed mark stays set, so the picture is sent once it is
  // shown again.
  if (!display_ || !display_shown_ || !picture_changed_) return;
  Framebuffer screen;
  compose_screen(screen);
  display_->present(screen);
  picture_changed_ = false;
}

void FramebufferKit::poll_events() {
  // Comes before the wait for input, so the operator sees what has been drawn when asked for a
  // key.
  present();
  // Keys already waiting (a script or a pipe typed ahead) are taken at once;
  // the wait is only for an operator who has not answered yet.
  if (display_ && display_shown_) display_->poll(*this, console_.key_waiting() ? 0 : kPollWaitMs);
}

void FramebufferKit::drawing_complete() {
  present();
  if (options_.snapshot_folder.empty()) return;
  char name[32];
  // Numbers follow the snapshots saved so far, from plot-001.png; a failed write adds none, so the
  // next drawing tries the same name.
  std::snprintf(name, sizeof name, "plot-%03zu.png", snapshots_.size() + 1);
  std::error_code ignored;
  // The error is dropped because a folder that cannot be made shows up as a failed write just
  // below.
  std::filesystem::create_directories(options_.snapshot_folder, ignored);
  std::string path = options_.snapshot_folder + "/" + name;
  Framebuffer screen;
  compose_screen(screen);
  std::string why;
  if (write_png(screen, path, why, options_.png_loader)) {
    snapshots_.push_back(path);
  } else if (!snapshot_failure_told_) {
    // Reported once, so a folder that cannot be written does not bring a message with every
    // drawing.
    snapshot_failure_told_ = true;
    write_record(console_, " *** ERROR Snapshot not saved: " + path + ": " + why);
  }
}

}  // namespace profsnd
