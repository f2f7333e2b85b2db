// PNG writing and reading with libpng, through its simplified API.
#include "plot/png_snapshot.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/files.h"

namespace profsnd {

bool write_png(const Framebuffer& screen, const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = kColourCount;
  std::vector<png_byte> colormap;
  for (const Rgb& c : kPalette) colormap.insert(colormap.end(), {c.r, c.g, c.b});
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, screen.pixel.data(), kScreenWidth,
                                       colormap.data()))
    return false;
  std::vector<png_byte> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, screen.pixel.data(),
                                 kScreenWidth, colormap.data()))
    return false;
  bytes.resize(size);
  return write_file_replacing(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) == 0;
}

bool read_png(const std::string& path, Framebuffer& screen) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  if (image.width != kScreenWidth || image.height != kScreenHeight) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  for (std::size_t i = 0; i < screen.pixel.size(); ++i) {
    const png_byte* p = &rgb[i * 3];
    int found = -1;
    for (int c = 0; c < kColourCount; ++c) {
      const Rgb& q = kPalette[static_cast<std::size_t>(c)];
      if (q.r == p[0] && q.g == p[1] && q.b == p[2]) found = c;
    }
    if (found < 0) return false;
    screen.pixel[i] = static_cast<std::uint8_t>(found);
  }
  return true;
}

std::uint64_t picture_checksum(const Framebuffer& screen) {
  std::uint64_t h = 1469598103934665603ULL;
  for (std::uint8_t p : screen.pixel) {
    h ^= p;
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace profsnd
