// The graphics kit: screen graphics in world coordinates, text, the
// cross-hair cursor, the locator (mouse) and screen printing, as the plot and
// the interactive view call them. This header owns the kit's interface, the
// framebuffer and palette it draws into, the display back-end interface
// (window or headless) and the hook of the print path.
//
// The real kit (FramebufferKit, framebuffer_kit.h) draws into a 640 x 480,
// 16-colour framebuffer of our own and shows it through a Display; the plot's
// tests use a recording fake of GraphicsKit.
//
// Conventions of every operation:
// - Coordinates are world reals; set_world maps its rectangle onto the whole
//   screen, (left, top) to pixel (0, 0) and (right, bottom) to pixel
//   (639, 479). With bottom > top depth grows downwards.
// - A kit string's first character is its delimiter; the text ends at the
//   delimiter's next occurrence (or at the end of the string).
// - Out arguments are filled by the kit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/console/console.h"

namespace profsnd {

// ---------------------------------------------------------------------------
// The screen picture.

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kColourCount = 16;

// One palette index (0..15) per pixel, row by row from the top left.
struct Framebuffer {
  static constexpr int kWidth = kScreenWidth;
  static constexpr int kHeight = kScreenHeight;
  std::array<std::uint8_t, kWidth * kHeight> pixel{};

  std::uint8_t at(int x, int y) const { return pixel[static_cast<std::size_t>(y * kWidth + x)]; }
  std::uint8_t& at(int x, int y) { return pixel[static_cast<std::size_t>(y * kWidth + x)]; }
  bool operator==(const Framebuffer&) const = default;
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// The standard PC text and graphics palette: 0 black, 1 blue, 2 green,
// 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8 dark grey, 9 light blue,
// 10 light green, 11 light cyan, 12 light red, 13 light magenta, 14 yellow,
// 15 white.
extern const std::array<Rgb, kColourCount> kPalette;

// ---------------------------------------------------------------------------
// Locator (mouse) codes.

namespace locator {
constexpr int kOff = 0;            // init_locator kind: switched off
constexpr int kMouse = 2;          // init_locator kind: the mouse
constexpr int kLeftButton = 4;     // read_locator buttons
constexpr int kRightButton = 2;
constexpr int kChanged = 128;      // added when anything changed since the last read
}  // namespace locator

// The operation number inquire_error reports when init_locator found no mouse.
constexpr int kInitLocatorOperation = 30;
// ... and when print_screen had no printer driver or print path.
constexpr int kPrintScreenOperation = 40;

// ---------------------------------------------------------------------------
// Display back ends: where the framebuffer is shown and where keys and mouse
// come from.

// What a display hands the kit while the kit polls it.
class DisplayInput {
 public:
  virtual ~DisplayInput() = default;
  // A keystroke in the PC codes of the console (arrows, Home, End, Page Up,
  // Page Down, F1-F10 extended; Enter 13, Esc 27, letters as characters).
  // The kit pushes it into the console's key queue (Console::push_key), so
  // the view reads window keys and terminal keys alike with key_waiting and
  // read_key.
  virtual void key(Key key) = 0;
  // The pointer is at pixel (x, y) of the framebuffer with these buttons held
  // (locator::kLeftButton | locator::kRightButton).
  virtual void pointer(int x, int y, int buttons) = 0;
  // The operator closed the window: the kit pushes Esc.
  virtual void close_requested() = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  // Entering graphics mode: false when the display cannot be shown (the kit
  // then carries on drawing into its framebuffer).
  virtual bool show() = 0;
  // Leaving graphics mode. The text console is never touched.
  virtual void hide() = 0;
  // Shows this picture (framebuffer with the cross-hair laid over it).
  virtual void present(const Framebuffer& screen) = 0;
  // Delivers pending input; waits up to wait_ms for some when there is none.
  virtual void poll(DisplayInput& input, int wait_ms) = 0;
  // Whether a mouse can be read through the locator.
  virtual bool has_pointer() const = 0;
  // Moves the pointer to pixel (x, y) (set_locator); a back end without a
  // pointer ignores it.
  virtual void warp_pointer(int x, int y) = 0;
  // "window" or "headless", for messages and tests.
  virtual std::string_view name() const = 0;
  // Why a window that was wanted did not open (empty when none was wanted).
  virtual std::string_view no_window_reason() const { return {}; }
};

// The display the run uses: the SDL2 window when one is wanted (a desktop
// is there and the display setting is not headless), libSDL2 loads and the
// window opens; else the headless one. Nothing is loaded before the first
// call. A headless display that stands for a window that did not open
// tells why (no_window_reason). wayland_display: a Wayland display is
// named (WAYLAND_DISPLAY), so SDL may try one; else only X11.
std::unique_ptr<Display> open_best_display(bool window_wanted, bool wayland_display);

// ---------------------------------------------------------------------------
// The print path behind print_screen. select_printer_driver names the
// driver; the printing code installs a ScreenPrinter with set_screen_printer.

class ScreenPrinter {
 public:
  virtual ~ScreenPrinter() = default;
  // Prints the screen as the driver renders it, with the block given to
  // set_print_options (five words k, 1, 0, 1, m and zero words after them).
  // 0 on success, else an error code for inquire_error, with the reason
  // for the operator in why where there is one.
  virtual int print_screen(const Framebuffer& screen, std::span<const std::int16_t> options,
                           std::string_view driver_name, std::string& why) = 0;
};

// ---------------------------------------------------------------------------
// The kit's operations.

class GraphicsKit {
 public:
  virtual ~GraphicsKit() = default;

  // Drivers, by kit-string name ("/gkibm.dev/", "/gkepsn.prn/"). The display
  // driver picks nothing on this platform; the printer driver name is handed
  // to the print path.
  virtual void select_display_driver(std::string_view name) = 0;
  virtual void select_printer_driver(std::string_view name) = 0;

  // Device and mode. The device code is that of a 16-colour display (46).
  virtual void inquire_device_code(int& code) = 0;
  virtual void start_graphics(int mode) = 0;
  virtual void close_graphics() = 0;
  // Fills the screen with the current colour.
  virtual void clear_screen() = 0;
  virtual void inquire_device_size(int& max_x, int& max_y) = 0;
  virtual void select_real_format(int format) = 0;

  // World window and clip rectangle, both (left, bottom, right, top).
  virtual void set_world(float left, float bottom, float right, float top) = 0;
  virtual void set_clip(float left, float bottom, float right, float top) = 0;

  // Drawing state: colour (clamped to 0..15), line width (thin only), XOR
  // mode (1: every pixel drawn is XORed with the colour, so a figure drawn
  // twice is gone; 0: pixels are set).
  virtual void set_colour(int colour) = 0;
  virtual void set_line_width(int width) = 0;
  virtual void set_xor(int on) = 0;

  // Pen: move, line from the pen (Bresenham, both ends drawn), one pixel;
  // the pen ends at the point given. draw_box draws each outline pixel once.
  virtual void move_to(float x, float y) = 0;
  virtual void line_to(float x, float y) = 0;
  virtual void point_at(float x, float y) = 0;
  virtual void line_by(float dx, float dy) = 0;
  virtual void draw_box(float x1, float y1, float x2, float y2) = 0;

  // Text: 8 x 8 pixel cells times the size multiples (1 or 2), painted with
  // the background colour. The text cursor is the lower left corner of the
  // next cell; draw_text moves it past the text.
  virtual void set_text_style(int width_multiple, int height_multiple, int angle, int direction) = 0;
  virtual void set_text_colours(int foreground, int background) = 0;
  virtual void move_text_cursor(float x, float y) = 0;
  virtual void draw_text(std::string_view kit_string) = 0;
  virtual void hide_text_cursor() = 0;

  // Cross-hair cursor: arms of v_half and h_half world units either side of
  // its point, in its own colour, laid over the picture (it never changes the
  // framebuffer, so hiding it leaves no trace). move_cursor shows it at the
  // point clamped to the clip rectangle, its arms cut at that rectangle.
  virtual void init_cursor(float v_half, float h_half, int colour) = 0;
  virtual void move_cursor(float x, float y) = 0;
  virtual void inquire_cursor(float& x, float& y, int& colour) = 0;
  virtual void hide_cursor() = 0;
  // The pen's position and the current colour.
  virtual void inquire_position(float& x, float& y, int& colour) = 0;

  // Locator. init_locator(locator::kMouse, 2) switches the mouse on;
  // inquire_error then gives a nonzero operation when there is none.
  // read_locator gives the world position and the buttons held, plus
  // locator::kChanged when position or buttons changed since the last read.
  // set_locator moves the locator (and the window's pointer); the next read
  // gives exactly that position until the mouse moves.
  virtual void init_locator(int kind, int device) = 0;
  virtual void read_locator(float& x, float& y, int& buttons) = 0;
  virtual void set_locator(float x, float y) = 0;
  // Operation and error of the last operation that can fail; 0, 0 after its
  // success.
  virtual void inquire_error(int& operation, int& error) = 0;

  // Printing the screen through the selected printer driver.
  virtual void set_print_options(std::span<const std::int16_t> block) = 0;
  virtual void print_screen() = 0;

  // --- Beyond the driver's operations: what a windowed display needs.

  // Shows the latest picture and takes the window's pending input: keys into
  // the console's key queue, mouse into the locator. The view calls it once
  // at the top of every pass of its polling loops, before key_waiting; it
  // waits a few milliseconds when nothing is pending, so the loops do not
  // spin (a test's scripted headless display never waits).
  virtual void poll_events() = 0;
  // A complete drawing is on the screen (the full view or a zoom, before the
  // cross-hair appears): it is shown, and saved as the next numbered PNG
  // snapshot when snapshots are on.
  virtual void drawing_complete() = 0;
};

}  // namespace profsnd
