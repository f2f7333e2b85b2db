// Printing the screen: the ESC/P stream decoded back to the picture, the
// quarter turn and double width of "P", the PNG a spool command receives,
// and a printer that is not ready getting nothing. The end-to-end cases run
// the view on the real kit with the real printer port.
#include "plot/screen_printer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <memory>

#include "platform/os/system_services.h"
#include "plot/framebuffer_kit.h"
#include "plot/headless_display.h"
#include "plot/profile_view.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TempDir;
using testing::TestRun;

// What an 8-pin printer would put on paper for an ESC/P stream. Knows the
// commands the print path may send and fails on anything else.
struct DecodedPrint {
  PaperImage page;
  std::vector<int> densities;
  int line_spacing = -1;  // n of ESC 3 n
  bool spacing_restored = false;
  bool reset_at_end = false;
  std::string error;
};

DecodedPrint decode_escp(const std::string& bytes) {
  DecodedPrint d;
  std::vector<std::vector<std::uint8_t>> rows;
  int band = 0, column = 0;
  auto dot = [&](int x, int y) {
    if (static_cast<int>(rows.size()) <= y) rows.resize(static_cast<std::size_t>(y) + 1);
    auto& row = rows[static_cast<std::size_t>(y)];
    if (static_cast<int>(row.size()) <= x) row.resize(static_cast<std::size_t>(x) + 1, 0);
    row[static_cast<std::size_t>(x)] = 1;
  };
  std::size_t i = 0;
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < bytes.size()) {
    unsigned char c = byte(i);
    if (c == '\r') {
      column = 0;
      ++i;
    } else if (c == '\n') {
      band += d.line_spacing == 24 ? 8 : 0;
      if (d.line_spacing != 24) d.error = "line feed without 8-dot spacing";
      ++i;
    } else if (c == 27 && i + 1 < bytes.size()) {
      unsigned char cmd = byte(i + 1);
      if (cmd == '3' && i + 2 < bytes.size()) {
        d.line_spacing = byte(i + 2);
        i += 3;
      } else if (cmd == '2') {
        d.spacing_restored = true;
        i += 2;
      } else if (cmd == '@') {
        d.reset_at_end = i + 2 == bytes.size();
        i += 2;
      } else if (cmd == '*' && i + 4 < bytes.size()) {
        d.densities.push_back(byte(i + 2));
        int n = byte(i + 3) + 256 * byte(i + 4);
        i += 5;
        if (i + static_cast<std::size_t>(n) > bytes.size()) {
          d.error = "bit image cut short";
          break;
        }
        for (int k = 0; k < n; ++k, ++i)
          for (int pin = 0; pin < 8; ++pin)
            if (byte(i) & (0x80 >> pin)) dot(column + k, band + pin);
        column += n;
        d.page.width = std::max(d.page.width, column);
      } else {
        d.error = "unknown command " + std::to_string(cmd);
        break;
      }
    } else {
      d.error = "stray byte " + std::to_string(c);
      break;
    }
  }
  d.page.height = band;
  d.page.dot.assign(static_cast<std::size_t>(d.page.width) * static_cast<std::size_t>(d.page.height), 0);
  for (int y = 0; y < d.page.height && y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < static_cast<int>(rows[static_cast<std::size_t>(y)].size()); ++x)
      d.page.dot[static_cast<std::size_t>(y * d.page.width + x)] = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
  return d;
}

// A screen on a blue background with a few marks in other colours: the four
// corner pixels, a diagonal, a block of text colour.
Framebuffer pattern() {
  Framebuffer s;
  s.pixel.fill(1);
  s.at(0, 0) = 7;
  s.at(639, 0) = 10;
  s.at(0, 479) = 11;
  s.at(639, 479) = 12;
  for (int i = 0; i < 400; ++i) s.at(100 + i, 20 + i) = 7;
  for (int y = 200; y < 208; ++y)
    for (int x = 300; x < 340; x += 3) s.at(x, y) = 0;
  return s;
}

const std::vector<std::int16_t> kNormal = {0, 1, 0, 1, 1, 0, 0, 0};
const std::vector<std::int16_t> kDouble = {1, 1, 0, 1, 2, 0, 0, 0};

TEST(ScreenPrinter, NormalPrintDecodesBackToTheScreen) {
  Framebuffer s = pattern();
  DecodedPrint d = decode_escp(escp_bit_image(paper_image(s, kNormal, false)));
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.line_spacing, 24);
  EXPECT_TRUE(d.spacing_restored);
  EXPECT_EQ(d.densities, std::vector<int>(60, 4));  // 60 bands at 80 dpi: 8 inches
  ASSERT_EQ(d.page.width, 640);
  ASSERT_EQ(d.page.height, 480);
  int mismatches = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) mismatches += d.page.at(x, y) != (s.at(x, y) != 1);
  EXPECT_EQ(mismatches, 0);
}

TEST(ScreenPrinter, DoubleSizePrintIsTurnedAndTwiceAsWide) {
  Framebuffer s = pattern();
  DecodedPrint d = decode_escp(escp_bit_image(paper_image(s, kDouble, false)));
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.densities, std::vector<int>(80, 1));  // 960 dots at 120 dpi: 8 inches
  ASSERT_EQ(d.page.width, 960);
  ASSERT_EQ(d.page.height, 640);
  // The screen's top left corner lands at the top right of the page, its
  // bottom left at the top left.
  EXPECT_TRUE(d.page.at(958, 0) && d.page.at(959, 0));
  EXPECT_TRUE(d.page.at(0, 0) && d.page.at(1, 0));
  int mismatches = 0;
  for (int y = 0; y < 640; ++y)
    for (int x = 0; x < 960; ++x) mismatches += d.page.at(x, y) != (s.at(y, 479 - x / 2) != 1);
  EXPECT_EQ(mismatches, 0);
}

TEST(ScreenPrinter, PortThatIsNotReadyGetsNothing) {
  TempDir dir;
  ConfiguredPrinter port(dir.file("no-such-folder/printer"));
  PortScreenPrinter printer(port, PrintForm::escp);
  std::string why;
  EXPECT_EQ(printer.print_screen(pattern(), kNormal, "gkepsn.prn", why), PortScreenPrinter::kNotReady);
  port.end_job();
  EXPECT_FALSE(std::filesystem::exists(dir.file("no-such-folder/printer")));
}

// The view on the real kit (headless) over a small cast, with the printer
// switched on in the configuration and the port given.
struct PrintingView {
  PrintingView(const std::string& keys, const std::string& target, PrintForm form,
               PngLoader load = load_png)
      : t(keys), port(target), screen_printer(port, form, load),
        kit(t.console, KitOptions{"", [] { return std::make_unique<HeadlessDisplay>(); }}) {
    kit.select_printer_driver("/gkepsn.prn/");
    kit.set_screen_printer(&screen_printer);
    t.platform.graphics = &kit;
    t.platform.printer = &port;
    Run& run = t.run;
    run.config.printer_flag() = 1;
    run.header.level_count = 51;
    for (int i = 1; i <= 51; ++i) {
      run.profile.depth(i) = 4.0f * static_cast<float>(i - 1);
      run.profile.temperature(i) = 25.0f - 0.3f * static_cast<float>(i);
      run.profile.salinity(i) = 34.5f + 0.02f * static_cast<float>(i);
    }
  }
  TestRun t;
  ConfiguredPrinter port;
  PortScreenPrinter screen_printer;
  FramebufferKit kit;
};

TEST(ScreenPrinter, ViewPrintsToAFileAsEscpEndingWithTheReset) {
  TempDir dir;
  PrintingView v("p", dir.file("printer.prn"), PrintForm::escp);
  run_profile_view(v.t.run);
  EXPECT_EQ(v.t.run.header.status, 0);
  std::string bytes = testing::read_text(dir.file("printer.prn"));
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x1b@");
  DecodedPrint d = decode_escp(bytes);
  ASSERT_EQ(d.error, "");
  EXPECT_TRUE(d.reset_at_end);
  ASSERT_EQ(d.page.width, 640);
  ASSERT_EQ(d.page.height, 480);
  // The paper shows the picture as it was left (the cross-hair hidden, the
  // help lines painted over), and the picture has curves on it.
  const Framebuffer& screen = v.kit.framebuffer();
  int mismatches = 0, ink = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      mismatches += d.page.at(x, y) != (screen.at(x, y) != 1);
      ink += d.page.at(x, y);
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(ink, 1000);
  // Nothing is left of the help and status lines (rows of the text cells
  // from 200 to 240 units below the top, left of the depth-axis title).
  int help_ink = 0;
  for (int y = 190; y < 242; ++y)
    for (int x = 0; x < 170; ++x) help_ink += d.page.at(x, y);
  EXPECT_EQ(help_ink, 0);
}

TEST(ScreenPrinter, ViewPrintsToASpoolCommandAsPng) {
  TempDir dir;
  PrintingView v("P", "|cat > '" + dir.file("job.png") + "'", PrintForm::png);
  ASSERT_TRUE(v.port.is_command());
  run_profile_view(v.t.run);
  std::string bytes = testing::read_text(dir.file("job.png"));
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  ::png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) << image.message;
  image.format = PNG_FORMAT_GRAY;
  EXPECT_EQ(image.width, 960u);   // turned, twice the size both ways
  EXPECT_EQ(image.height, 1280u);
  std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr));
  PaperImage expected = paper_image(v.kit.framebuffer(), kDouble, true);
  int mismatches = 0;
  for (std::size_t i = 0; i < grey.size(); ++i) mismatches += (grey[i] == 0) != (expected.dot[i] != 0);
  EXPECT_EQ(mismatches, 0);
}

// libpng as on a machine without it: the loader fails as load_png would.
const PngApi* missing_png(std::string& why) {
  load_png_from("libpng-not-here.so.16", why);
  return nullptr;
}

// Without libpng the PNG print fails with the package named on the console,
// the spool command is never started (no page of stray bytes), and the view
// is left as after a print.
TEST(ScreenPrinter, SpoolPrintWithoutLibpngSaysWhichPackageAndSendsNothing) {
  TempDir dir;
  PrintingView v("p", "|cat > '" + dir.file("job.png") + "'", PrintForm::png, missing_png);
  run_profile_view(v.t.run);
  EXPECT_FALSE(std::filesystem::exists(dir.file("job.png")));
  int operation = 0, error = 0;
  v.kit.inquire_error(operation, error);
  EXPECT_EQ(operation, kPrintScreenOperation);
  EXPECT_EQ(error, PortScreenPrinter::kRenderFailed);
  EXPECT_FALSE(v.kit.in_graphics());
  std::string reason;
  missing_png(reason);
  EXPECT_NE(v.t.transcript().find("*** ERROR Plot not printed: PNG pictures need the libpng library "
                                  "(Debian package libpng16-16): " + reason + "\n"),
            std::string::npos)
      << v.t.transcript();

  std::string why;
  EXPECT_EQ(png_page(paper_image(pattern(), kNormal, true), why, missing_png), "");
  EXPECT_EQ(why, "PNG pictures need the libpng library (Debian package libpng16-16): " + reason);
}

}  // namespace
}  // namespace profsnd
