// The libpng library. png.h gives the types only: every function comes from
// libpng16 through dlopen, the first time a picture is written or read.
#include "platform/libraries/png_library.h"

#include "platform/libraries/loaded_library.h"
#include <png.h>

#include <csetjmp>

namespace profsnd {

// The libpng functions the program uses (the simplified API), looked up once.
struct PngApi {
  void* library = nullptr;
  decltype(&png_image_write_to_memory) write_to_memory = nullptr;
  decltype(&png_image_begin_read_from_file) begin_read_from_file = nullptr;
  decltype(&png_image_finish_read) finish_read = nullptr;
  decltype(&png_image_free) image_free = nullptr;
  // The full writer, for a PNG written fast (no filter, a light compression).
  decltype(&png_create_write_struct) create_write_struct = nullptr;
  decltype(&png_create_info_struct) create_info_struct = nullptr;
  decltype(&png_destroy_write_struct) destroy_write_struct = nullptr;
  decltype(&png_set_write_fn) set_write_fn = nullptr;
  decltype(&png_set_IHDR) set_IHDR = nullptr;
  decltype(&png_set_filter) set_filter = nullptr;
  decltype(&png_set_compression_level) set_compression_level = nullptr;
  decltype(&png_write_info) write_info = nullptr;
  decltype(&png_write_row) write_row = nullptr;
  decltype(&png_write_end) write_end = nullptr;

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
               look_up(lib, api->image_free, "png_image_free") &&
               look_up(lib, api->create_write_struct, "png_create_write_struct") &&
               look_up(lib, api->create_info_struct, "png_create_info_struct") &&
               look_up(lib, api->destroy_write_struct, "png_destroy_write_struct") &&
               look_up(lib, api->set_write_fn, "png_set_write_fn") &&
               look_up(lib, api->set_IHDR, "png_set_IHDR") &&
               look_up(lib, api->set_filter, "png_set_filter") &&
               look_up(lib, api->set_compression_level, "png_set_compression_level") &&
               look_up(lib, api->write_info, "png_write_info") &&
               look_up(lib, api->write_row, "png_write_row") &&
               look_up(lib, api->write_end, "png_write_end");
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

namespace {

// What the fast writer keeps while libpng runs: the file's bytes and where
// an error of libpng jumps back to with its message. libpng's callbacks
// reach it through the writing thread's pointer.
struct FastWrite {
  std::string bytes;
  std::string error;
  std::jmp_buf back;
};
thread_local FastWrite* current_write = nullptr;

void append_to_file(png_structp, png_bytep data, size_t length) {
  current_write->bytes.append(reinterpret_cast<const char*>(data), length);
}
void flush_nothing(png_structp) {}
[[noreturn]] void stop_write(png_structp, png_const_charp message) {
  current_write->error = message ? message : "libpng could not write the picture";
  std::longjmp(current_write->back, 1);
}
void ignore_warning(png_structp, png_const_charp) {}

}  // namespace

namespace {

// Writes the picture's rows through png; false when libpng stopped with an
// error (its message in out.error). Nothing here changes after setjmp but
// what lives behind pointers.
bool write_fast(const PngApi& api, png_structp png, png_infop info, FastWrite& out, int width,
                int height, const std::uint8_t* rgb, std::size_t stride) {
  if (setjmp(out.back) != 0) return false;
  api.set_write_fn(png, nullptr, append_to_file, flush_nothing);
  api.set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // No filter (the long runs of white ground compress best as they are)
  // and zlib's fastest level: libpng trying every filter on every row at
  // level 6 cost most of a picture's time.
  api.set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  api.set_compression_level(png, 1);
  api.write_info(png, info);
  for (int y = 0; y < height; ++y) api.write_row(png, rgb + static_cast<std::size_t>(y) * stride);
  api.write_end(png, info);
  return true;
}

}  // namespace

std::string encode_png_rgb_fast(const PngApi& api, int width, int height,
                                const std::uint8_t* rgb, std::size_t stride, std::string& why) {
  if (width <= 0 || height <= 0 || rgb == nullptr) {
    why = "no picture to write";
    return {};
  }
  FastWrite out;
  FastWrite* const previous = current_write;
  current_write = &out;
  png_structp png =
      api.create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stop_write, ignore_warning);
  png_infop info = png ? api.create_info_struct(png) : nullptr;
  const bool ok = png && info && write_fast(api, png, info, out, width, height, rgb, stride);
  if (png) api.destroy_write_struct(&png, info ? &info : nullptr);
  current_write = previous;
  if (!ok) {
    why = out.error.empty() ? "libpng could not write the picture" : out.error;
    return {};
  }
  return std::move(out.bytes);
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
