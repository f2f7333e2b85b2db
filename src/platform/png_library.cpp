// The libpng library. png.h gives the types only: every function comes from
// libpng16 through dlopen, the first time a picture is written or read.
#include "platform/png_library.h"

#include "platform/loaded_library.h"
#include <png.h>

namespace profsnd {

// The libpng functions the program uses (the simplified API), looked up once.
struct PngApi {
  void* library = nullptr;
  decltype(&png_image_write_to_memory) write_to_memory = nullptr;
  decltype(&png_image_begin_read_from_file) begin_read_from_file = nullptr;
  decltype(&png_image_finish_read) finish_read = nullptr;
  decltype(&png_image_free) image_free = nullptr;

  ~PngApi() {
    // The cached library stays loaded until the program ends; a library
    // loaded for one test is given back with its table.
    if (library) dlclose(library);
  }
};

namespace {

// What libpng said about a failed call, or the fallback when it said nothing.
std::string message_of(const png_image& image, const char* fallback) {
  return image.message[0] != '\0' ? std::string(image.message) : std::string(fallback);
}

}  // namespace

std::shared_ptr<PngApi> load_png_from(const char* library, std::string& why) {
  void* lib = open_library(library, why);
  if (!lib) return nullptr;
  auto api = std::make_shared<PngApi>();
  api->library = lib;
  bool found = look_up(lib, api->write_to_memory, "png_image_write_to_memory") &&
               look_up(lib, api->begin_read_from_file, "png_image_begin_read_from_file") &&
               look_up(lib, api->finish_read, "png_image_finish_read") &&
               look_up(lib, api->image_free, "png_image_free");
  if (!found) {
    why = std::string(library) + " lacks a function this program uses (a libpng before 1.6.29)";
    return nullptr;
  }
  return api;
}

const PngApi* load_png(std::string& why) {
  // The run-time library's name; the development links where only they
  // are installed.
  return load_first<PngApi>({"libpng16.so.16", "libpng16.so", "libpng.so"}, load_png_from, why);
}

std::string png_library_missing(const std::string& why) {
  return "PNG pictures need the libpng library (Debian package " + std::string(kPngPackage) +
         "): " + why;
}

std::string encode_png(const PngApi& api, const PngPicture& picture, std::string& why) {
  const bool palette = picture.pixels == PngPicture::Pixels::palette;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = palette ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_GRAY;
  if (palette) image.colormap_entries = static_cast<png_uint_32>(picture.palette.size() / 3);
  const void* colormap = palette ? picture.palette.data() : nullptr;
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.data.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
    why = "no picture to write";
    return {};
  }
  // The first call only measures.
  png_alloc_size_t size = 0;
  if (!api.write_to_memory(&image, nullptr, &size, 0, picture.data.data(), picture.width, colormap)) {
    why = message_of(image, "libpng could not write the picture");
    return {};
  }
  std::string bytes(size, '\0');
  if (!api.write_to_memory(&image, bytes.data(), &size, 0, picture.data.data(), picture.width,
                           colormap)) {
    why = message_of(image, "libpng could not write the picture");
    return {};
  }
  bytes.resize(size);
  return bytes;
}

bool read_png_rgb(const PngApi& api, const std::string& path, int width, int height,
                  std::vector<std::uint8_t>& rgb, std::string& why) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!api.begin_read_from_file(&image, path.c_str())) {
    why = message_of(image, "not a PNG file");
    return false;
  }
  if (image.width != static_cast<png_uint_32>(width) || image.height != static_cast<png_uint_32>(height)) {
    api.image_free(&image);
    why = "the picture is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
          " pixels, not " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  rgb.assign(PNG_IMAGE_SIZE(image), 0);
  // A failed read frees the image itself.
  if (!api.finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    why = message_of(image, "libpng could not read the picture");
    return false;
  }
  return true;
}

}  // namespace profsnd
