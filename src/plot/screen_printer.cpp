// The print path: the screen laid out on paper, its ESC/P bit-image and PNG
// renderings, and the job sent whole to the printer port.
#include "plot/screen_printer.h"

#include <algorithm>
#include <array>

namespace profsnd {

namespace {

constexpr char kEsc = 27;
constexpr int kPins = 8;

int option(std::span<const std::int16_t> options, std::size_t index, int fallback) {
  return index < options.size() ? options[index] : fallback;
}

// The commonest colour of the screen is its background: paper, no ink.
std::uint8_t background_of(const Framebuffer& screen) {
  std::array<std::size_t, 256> count{};
  for (std::uint8_t p : screen.pixel) ++count[p];
  return static_cast<std::uint8_t>(std::max_element(count.begin(), count.end()) - count.begin());
}

// ESC * density for a band of this many dots: the CRT density of a 640-dot
// screen line on an 8-inch carriage, then double and quadruple density.
int density_for(int width) {
  if (width <= 640) return 4;
  if (width <= 960) return 1;
  return 3;
}

}  // namespace

PaperImage paper_image(const Framebuffer& screen, std::span<const std::int16_t> options,
                       bool square_dots) {
  const bool turned = option(options, 0, 0) == 1;
  const int across = std::clamp(option(options, 4, 1), 1, 4);
  const int down = square_dots ? across : 1;
  const std::uint8_t paper = background_of(screen);

  const int columns = turned ? kScreenHeight : kScreenWidth;
  const int rows = turned ? kScreenWidth : kScreenHeight;
  PaperImage page;
  page.width = columns * across;
  page.height = rows * down;
  page.dot.assign(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height), 0);
  for (int y = 0; y < page.height; ++y) {
    const int row = y / down;
    for (int x = 0; x < page.width; ++x) {
      const int column = x / across;
      // Turned clockwise: the screen's left edge runs across the top of the
      // page, its bottom edge down the left side.
      const int sx = turned ? row : column;
      const int sy = turned ? kScreenHeight - 1 - column : row;
      page.dot[static_cast<std::size_t>(y * page.width + x)] = screen.at(sx, sy) != paper ? 1 : 0;
    }
  }
  return page;
}

std::string escp_bit_image(const PaperImage& page) {
  std::string out;
  out += {kEsc, '3', 24};
  const int density = density_for(page.width);
  for (int band = 0; band < page.height; band += kPins) {
    out += {kEsc, '*', static_cast<char>(density), static_cast<char>(page.width & 0xFF),
            static_cast<char>((page.width >> 8) & 0xFF)};
    for (int x = 0; x < page.width; ++x) {
      unsigned byte = 0;
      for (int pin = 0; pin < kPins; ++pin) {
        const int y = band + pin;
        if (y < page.height && page.at(x, y)) byte |= 0x80u >> pin;
      }
      out += static_cast<char>(byte);
    }
    out += "\r\n";
  }
  out += {kEsc, '2'};
  return out;
}

std::string png_page(const PaperImage& page, std::string& why, PngLoader load) {
  const PngApi* api = load(why);
  if (!api) {
    why = png_library_missing(why);
    return {};
  }
  std::vector<std::uint8_t> grey(page.dot.size());
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = page.dot[i] ? 0 : 255;
  PngPicture picture;
  picture.width = page.width;
  picture.height = page.height;
  picture.data = grey;
  return encode_png(*api, picture, why);
}

int PortScreenPrinter::print_screen(const Framebuffer& screen,
                                    std::span<const std::int16_t> options, std::string_view,
                                    std::string& why) {
  const bool png = form_ == PrintForm::png;
  PaperImage page = paper_image(screen, options, png);
  std::string job = png ? png_page(page, why, load_) : escp_bit_image(page);
  if (job.empty()) return kRenderFailed;
  if (port_.status() != 0) return kNotReady;
  for (char c : job) port_.put_char(static_cast<std::uint8_t>(c));
  return 0;
}

}  // namespace profsnd
