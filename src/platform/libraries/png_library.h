// libpng for the PNG pictures of the plot (the snapshots of completed
// drawings and the page a spool command prints), loaded at run time the
// first time a picture is written or read, so that the program does not
// load libpng and zlib at start-up and a run that makes no picture never
// loads them. The small part of the library the program uses: a picture of
// one byte per pixel made into the bytes of a PNG file, and a PNG file read
// back as RGB.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace profsnd {

struct PngApi;

// The Debian package that holds the run-time library, for the operator's
// message when it is missing.
inline constexpr std::string_view kPngPackage = "libpng16-16";

// Loads libpng the first time it is called; nullptr, with the reason in
// why, when the library cannot be loaded.
const PngApi* load_png(std::string& why);
// Loads the named library file (not cached): tests name one that is absent.
std::shared_ptr<PngApi> load_png_from(const char* library, std::string& why);

// How the picture code finds the library: load_png, or a test's stand-in.
using PngLoader = const PngApi* (*)(std::string& why);

// The operator's reason when the library could not be loaded (why is what
// load_png said), naming the package to install.
std::string png_library_missing(const std::string& why);

// A picture of one byte per pixel, row by row from the top.
struct PngPicture {
  enum class Pixels { grey, palette };
  int width = 0, height = 0;
  Pixels pixels = Pixels::grey;
  std::span<const std::uint8_t> data;     // width * height bytes: grey level or palette index
  std::span<const std::uint8_t> palette;  // r, g, b of each palette entry
};

// The bytes of the picture as a PNG file (an 8-bit grey or palette image);
// empty, with the reason in why, when libpng fails.
std::string encode_png(const PngApi& api, const PngPicture& picture, std::string& why);

// The bytes of an 8-bit RGB picture (3 bytes a pixel, rows stride bytes
// apart from the top) as a PNG file, written fast: no filter and zlib's
// fastest level, some 4 times faster than libpng's defaults for a file a
// half larger. Empty, with the reason in why, when libpng fails.
std::string encode_png_rgb_fast(const PngApi& api, int width, int height,
                                const std::uint8_t* rgb, std::size_t stride, std::string& why);

// Reads a PNG file of exactly width x height pixels as r, g, b bytes per
// pixel; false, with the reason in why, for anything else.
bool read_png_rgb(const PngApi& api, const std::string& path, int width, int height,
                  std::vector<std::uint8_t>& rgb, std::string& why);

}  // namespace profsnd
