// libpng loaded at run time: an absent library or one without the functions
// is refused with the reason, a picture goes through encode and read back
// unchanged, and pictures of the wrong size are refused, not read past.
#include "platform/libraries/png_library.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TempDir;

const PngApi& png() {
  std::string why;
  const PngApi* api = load_png(why);
  if (!api) throw std::runtime_error("libpng is not loadable: " + why);
  return *api;
}

TEST(PngLibrary, LibraryThatCannotBeUsedIsRefusedWithTheReason) {
  std::string why;
  EXPECT_EQ(load_png_from("libpng-not-here.so.16", why), nullptr);
  EXPECT_NE(why.find("libpng-not-here.so.16"), std::string::npos) << why;
  // A library that loads but is no libpng.
  why.clear();
  EXPECT_EQ(load_png_from("libm.so.6", why), nullptr);
  EXPECT_NE(why.find("lacks a function"), std::string::npos) << why;
  EXPECT_EQ(png_library_missing("no file"),
            "PNG pictures need the libpng library (Debian package libpng16-16): no file");
}

// The fast writer of the cast's picture: RGB rows with a stride wider than
// the row read back exactly; no picture gives the reason.
TEST(PngLibrary, FastRgbPictureReadsBackUnchanged) {
  TempDir dir;
  constexpr int kWidth = 37, kHeight = 11;
  constexpr std::size_t kStride = kWidth * 3 + 5;
  std::vector<std::uint8_t> rows(kStride * kHeight, 0xEE);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth * 3; ++x)
      rows[static_cast<std::size_t>(y) * kStride + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(x * 7 + y * 13);
  std::string why;
  const std::string bytes = encode_png_rgb_fast(png(), kWidth, kHeight, rows.data(), kStride, why);
  ASSERT_FALSE(bytes.empty()) << why;
  dir.write("fast.png", bytes);
  std::vector<std::uint8_t> rgb;
  ASSERT_TRUE(read_png_rgb(png(), dir.file("fast.png"), kWidth, kHeight, rgb, why)) << why;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth * 3; ++x)
      ASSERT_EQ(rgb[static_cast<std::size_t>(y * kWidth * 3 + x)],
                rows[static_cast<std::size_t>(y) * kStride + static_cast<std::size_t>(x)])
          << x << ", " << y;
  EXPECT_EQ(encode_png_rgb_fast(png(), 0, kHeight, rows.data(), kStride, why), "");
  EXPECT_EQ(why, "no picture to write");
  // An error of libpng comes back as a reason, not as the end of the run.
  EXPECT_EQ(encode_png_rgb_fast(png(), 1 << 30, 1 << 30, rows.data(), kStride, why), "");
  EXPECT_FALSE(why.empty());
}

TEST(PngLibrary, PalettePictureAndGreyPictureReadBackAsTheirColours) {
  TempDir dir;
  // 3 x 2: palette indices 0..2 (red, green, blue) and a grey ramp.
  const std::vector<std::uint8_t> indices = {0, 1, 2, 2, 1, 0};
  const std::vector<std::uint8_t> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  const std::vector<std::uint8_t> grey = {0, 51, 102, 153, 204, 255};
  struct Case {
    PngPicture::Pixels pixels;
    const std::vector<std::uint8_t>& data;
    std::vector<std::uint8_t> rgb;
  };
  const Case cases[] = {
      {PngPicture::Pixels::palette, indices,
       {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0}},
      {PngPicture::Pixels::grey, grey,
       {0, 0, 0, 51, 51, 51, 102, 102, 102, 153, 153, 153, 204, 204, 204, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    PngPicture picture{.width = 3, .height = 2, .pixels = c.pixels, .data = c.data, .palette = palette};
    std::string why;
    std::string bytes = encode_png(png(), picture, why);
    ASSERT_GT(bytes.size(), 8u) << why;
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    dir.write("p.png", bytes);
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(read_png_rgb(png(), dir.file("p.png"), 3, 2, rgb, why)) << why;
    EXPECT_EQ(rgb, c.rgb);
  }
}

TEST(PngLibrary, WrongSizesAndNonPngFilesAreRefused) {
  TempDir dir;
  const std::vector<std::uint8_t> grey(6, 128);
  std::string why;
  // The pixels do not fill the picture: nothing is read past them.
  PngPicture short_picture{.width = 4, .height = 2, .data = grey, .palette = {}};
  EXPECT_EQ(encode_png(png(), short_picture, why), "");
  EXPECT_FALSE(why.empty());

  PngPicture picture{.width = 3, .height = 2, .data = grey, .palette = {}};
  dir.write("p.png", encode_png(png(), picture, why));
  std::vector<std::uint8_t> rgb;
  why.clear();
  EXPECT_FALSE(read_png_rgb(png(), dir.file("p.png"), 640, 480, rgb, why));
  EXPECT_EQ(why, "the picture is 3 x 2 pixels, not 640 x 480");

  dir.write("text.png", "not a picture at all\n");
  why.clear();
  EXPECT_FALSE(read_png_rgb(png(), dir.file("text.png"), 3, 2, rgb, why));
  EXPECT_FALSE(why.empty());
  why.clear();
  EXPECT_FALSE(read_png_rgb(png(), dir.file("missing.png"), 3, 2, rgb, why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace profsnd
