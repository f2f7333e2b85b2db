// The print path behind print_screen: the screen rendered for paper and sent
// to the printer port, as Epson ESC/P bit-image graphics for a printer
// device or file, or as a PNG image for a spool command (lp) that prints
// images itself.
//
// On paper the screen's background (its commonest colour) stays white and
// every other pixel is a dot. The print options block (k, 1, 0, 1, m):
// - k = 0: the screen upright; k = 1: turned a quarter turn clockwise, so
//   its long side runs down the page;
// - m: each pixel printed m dots wide across the page (m = 2 with k = 1
//   fills the 8-inch line of a standard carriage); a PNG, whose dots are
//   square, has each pixel m dots high as well.
// Key "p" gives k = 0, m = 1; key "P" gives k = 1, m = 2.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/libraries/png_library.h"
#include "platform/os/services.h"
#include "plot/graphics_kit.h"

namespace profsnd {

enum class PrintForm { escp, png };

// The dots of one printed page, row by row from the top.
struct PaperImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> dot;  // 1 = ink
  bool at(int x, int y) const { return dot[static_cast<std::size_t>(y * width + x)] != 0; }
};

// The screen laid out on paper for the options block (missing words count
// as their defaults k = 0, m = 1); square_dots: m applies down the page too.
PaperImage paper_image(const Framebuffer& screen, std::span<const std::int16_t> options,
                       bool square_dots);

// The ESC/P byte stream of a page: line spacing of 24/216 inch (eight dots),
// one bit-image band of eight dot rows per line (ESC * with the 80 dpi CRT
// density for up to 640 dots, 120 dpi for up to 960, else 240 dpi), each
// ended by CR LF, and the default line spacing restored at the end.
std::string escp_bit_image(const PaperImage& page);
// The page as an 8-bit grey PNG: white paper, black dots. Empty, with the
// reason in why, when libpng cannot be loaded (load gives nullptr) or fails.
std::string png_page(const PaperImage& page, std::string& why, PngLoader load = load_png);

// The ScreenPrinter the kit prints through: the whole job is rendered before
// the first byte goes out, and nothing goes out when the port is not ready.
class PortScreenPrinter : public ScreenPrinter {
 public:
  // load: how the PNG form finds libpng (a test gives one that fails).
  PortScreenPrinter(PrinterPort& port, PrintForm form, PngLoader load = load_png)
      : port_(port), form_(form), load_(load) {}
  int print_screen(const Framebuffer& screen, std::span<const std::int16_t> options,
                   std::string_view driver_name, std::string& why) override;

  // What print_screen returns when the port is not ready, and when the
  // picture could not be rendered.
  static constexpr int kNotReady = 1;
  static constexpr int kRenderFailed = 2;

 private:
  PrinterPort& port_;
  PrintForm form_;
  PngLoader load_;
};

}  // namespace profsnd
