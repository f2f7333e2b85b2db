// The real graphics kit: draws into its own framebuffer, lays the cross-hair
// over it, keeps the locator, and shows the picture through a Display (the
// SDL2 window or the headless one), opened at the first start_graphics.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/libraries/png_library.h"
#include "plot/graphics_kit.h"

namespace profsnd {

struct KitOptions {
  // Folder for the numbered PNG snapshots of completed drawings; empty: none.
  std::string snapshot_folder;
  // Opens the display at the first start_graphics; empty: the headless display.
  std::function<std::unique_ptr<Display>()> open_display;
  // How the snapshots find libpng (a test gives one that fails).
  PngLoader png_loader = load_png;
};

class FramebufferKit : public GraphicsKit, private DisplayInput {
 public:
  FramebufferKit(Console& console, KitOptions options = {});
  ~FramebufferKit() override;

  void select_display_driver(std::string_view name) override;
  void select_printer_driver(std::string_view name) override;
  void inquire_device_code(int& code) override;
  void start_graphics(int mode) override;
  void close_graphics() override;
  void clear_screen() override;
  void inquire_device_size(int& max_x, int& max_y) override;
  void select_real_format(int format) override;
  void set_world(float left, float bottom, float right, float top) override;
  void set_clip(float left, float bottom, float right, float top) override;
  void set_colour(int colour) override;
  void set_line_width(int width) override;
  void set_xor(int on) override;
  void move_to(float x, float y) override;
  void line_to(float x, float y) override;
  void point_at(float x, float y) override;
  void line_by(float dx, float dy) override;
  void draw_box(float x1, float y1, float x2, float y2) override;
  void set_text_style(int width_multiple, int height_multiple, int angle, int direction) override;
  void set_text_colours(int foreground, int background) override;
  void move_text_cursor(float x, float y) override;
  void draw_text(std::string_view kit_string) override;
  void hide_text_cursor() override;
  void init_cursor(float v_half, float h_half, int colour) override;
  void move_cursor(float x, float y) override;
  void inquire_cursor(float& x, float& y, int& colour) override;
  void hide_cursor() override;
  void inquire_position(float& x, float& y, int& colour) override;
  void init_locator(int kind, int device) override;
  void read_locator(float& x, float& y, int& buttons) override;
  void set_locator(float x, float y) override;
  void inquire_error(int& operation, int& error) override;
  void set_print_options(std::span<const std::int16_t> block) override;
  void print_screen() override;
  void poll_events() override;
  void drawing_complete() override;

  // The print path that print_screen hands the screen to.
  void set_screen_printer(ScreenPrinter* printer) { screen_printer_ = printer; }
  const std::string& printer_driver() const { return printer_driver_; }
  const std::string& display_driver() const { return display_driver_; }

  // The picture as drawn, and the picture as shown (cross-hair laid over).
  const Framebuffer& framebuffer() const { return *frame_; }
  void compose_screen(Framebuffer& out) const;
  bool in_graphics() const { return in_graphics_; }
  // The display, once start_graphics opened it.
  Display* display() { return display_.get(); }
  // Snapshots saved so far (their paths, in order).
  const std::vector<std::string>& snapshots() const { return snapshots_; }

  // World to pixel and back, with the current world window (rounded to the
  // nearest pixel; not clamped to the screen).
  void world_to_pixel(float x, float y, long& px, long& py) const;
  void pixel_to_world(int px, int py, float& x, float& y) const;

 private:
  struct PixelRect {
    long x0 = 0, y0 = 0, x1 = kScreenWidth - 1, y1 = kScreenHeight - 1;
  };

  // DisplayInput
  void key(Key key) override;
  void pointer(int x, int y, int buttons) override;
  void close_requested() override;

  void open_display_once();
  void plot_pixel(long x, long y);
  void draw_line_pixels(long x0, long y0, long x1, long y1);
  void draw_glyph(unsigned char c, long left, long bottom);
  void present();

  Console& console_;
  KitOptions options_;
  std::unique_ptr<Display> display_;
  bool display_tried_ = false;
  bool display_shown_ = false;
  bool in_graphics_ = false;

  // From calloc: the screen's 300 kB are pages the system hands out zeroed
  // when first drawn on, so a run that never plots neither clears nor
  // touches them.
  struct FreeFramebuffer {
    void operator()(Framebuffer* f) const { std::free(f); }
  };
  std::unique_ptr<Framebuffer, FreeFramebuffer> frame_;
  std::string display_driver_;
  std::string printer_driver_;
  ScreenPrinter* screen_printer_ = nullptr;
  std::vector<std::int16_t> print_options_;

  // World window (left, bottom, right, top) and clip rectangle in pixels.
  float world_left_ = 0, world_bottom_ = static_cast<float>(kScreenHeight - 1);
  float world_right_ = static_cast<float>(kScreenWidth - 1), world_top_ = 0;
  PixelRect clip_;
  float clip_left_ = 0, clip_bottom_ = static_cast<float>(kScreenHeight - 1);
  float clip_right_ = static_cast<float>(kScreenWidth - 1), clip_top_ = 0;

  int colour_ = 15;
  bool xor_ = false;
  float pen_x_ = 0, pen_y_ = 0;

  int text_width_multiple_ = 1, text_height_multiple_ = 1;
  int text_foreground_ = 15, text_background_ = 0;
  // The text cursor, a pixel: the lower left corner of the next cell.
  long text_px_ = 0, text_py_ = 0;
  bool text_cursor_shown_ = false;

  float cursor_v_half_ = 0, cursor_h_half_ = 0;
  int cursor_colour_ = 15;
  float cursor_x_ = 0, cursor_y_ = 0;
  bool cursor_shown_ = false;
  // The clip rectangle when the cross-hair was placed; its arms stop there.
  PixelRect cursor_clip_;

  bool locator_on_ = false;
  float locator_x_ = 0, locator_y_ = 0;
  int locator_buttons_ = 0;
  bool locator_changed_ = false;
  // The pixel the pointer was last warped to: the motion the warp causes is
  // not the operator's.
  long warped_x_ = -1, warped_y_ = -1;

  int error_operation_ = 0, error_code_ = 0;
  bool picture_changed_ = true;
  std::vector<std::string> snapshots_;
  // A snapshot that could not be saved is told once, not at every drawing.
  bool snapshot_failure_told_ = false;
};

}  // namespace profsnd
