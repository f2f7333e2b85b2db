// PNG files of the screen: the snapshots of completed drawings and the
// "print to file" form, written as 8-bit palette images of the kit's 16
// colours; and reading one back (golden-image tests, screenshots). libpng is
// loaded at the first picture (platform/png_library).
#pragma once

#include <string>

#include "platform/libraries/png_library.h"
#include "plot/graphics_kit.h"

namespace profsnd {

// Writes the screen to path (replacing it); false, with the reason in why,
// when it cannot (load names how libpng is found; nullptr from it: missing).
bool write_png(const Framebuffer& screen, const std::string& path, std::string& why,
               PngLoader load = load_png);
bool write_png(const Framebuffer& screen, const std::string& path);

// Reads a 640 x 480 PNG written by write_png, or any 640 x 480 PNG whose
// colours are all palette colours, into palette indices; false otherwise.
bool read_png(const std::string& path, Framebuffer& screen);

// A checksum of the picture (FNV-1a over the palette indices), to name a
// picture in test messages.
std::uint64_t picture_checksum(const Framebuffer& screen);

}  // namespace profsnd
