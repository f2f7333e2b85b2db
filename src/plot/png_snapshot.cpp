// PNG writing and reading through the libpng layer of the platform.
#include "plot/png_snapshot.h"

#include <cstring>
#include <vector>

#include "platform/os/files.h"

namespace profsnd {

// Stores a framebuffer as a palette PNG and reads one back to the same palette indices. Writing
// keeps the indices and adds kPalette as the colour table; reading gets RGB triples and looks them
// up in kPalette. Failure returns false, with the reason in why where the caller passes one.
bool write_png(const Framebuffer& screen, const std::string& path, std::string& why,
               PngLoader load) {
  const PngApi* api = load(why);
  if (!api) {
    why = png_library_missing(why);
    return false;
  }
  std::vector<std::uint8_t> colormap;
  for (const Rgb& c : kPalette) colormap.insert(colormap.end(), {c.r, c.g, c.b});
  PngPicture picture;
  picture.width = kScreenWidth;
  picture.height = kScreenHeight;
  picture.pixels = PngPicture::Pixels::palette;
  picture.data = screen.pixel;
  picture.palette = colormap;
  std::string bytes = encode_png(*api, picture, why);
  // Empty bytes mean encoding failed, so path is left untouched.
  if (bytes.empty()) return false;
  if (int error = write_file_replacing(path, bytes); error != 0) {
    why = std::strerror(error);
    return false;
  }
  return true;
}

bool write_png(const Framebuffer& screen, const std::string& path) {
  std::string why;
  return write_png(screen, path, why);
}

bool read_png(const std::string& path, Framebuffer& screen) {
  std::string why;
  const PngApi* api = load_png(why);
  if (!api) return false;
  std::vector<std::uint8_t> rgb;
  if (!read_png_rgb(*api, path, kScreenWidth, kScreenHeight, rgb, why)) return false;
  for (std::size_t i = 0; i < screen.pixel.size(); ++i) {
    // Three bytes per pixel: pixel 2 starts at rgb[6].
    const std::uint8_t* p = &rgb[i * 3];
    int found = -1;
    for (int c = 0; c < kColourCount; ++c) {
      const Rgb& q = kPalette[static_cast<std::size_t>(c)];
      if (q.r == p[0] && q.g == p[1] && q.b == p[2]) found = c;
    }
    // Only exact palette colours pass; on failure the pixels before i are already overwritten in
    // screen.
    if (found < 0) return false;
    screen.pixel[i] = static_cast<std::uint8_t>(found);
  }
  return true;
}

std::uint64_t picture_checksum(const Framebuffer& screen) {
  std::uint64_t h = 1469598103934665603ULL;
  // Multiplying after each XOR makes the result depend on pixel order, not just on the colours
  // present.
  for (std::uint8_t p : screen.pixel) {
    h ^= p;
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace profsnd
