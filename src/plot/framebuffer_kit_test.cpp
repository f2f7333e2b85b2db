// The framebuffer kit pixel by pixel: mapping, lines, clipping, XOR, boxes,
// text cells, the cross-hair, the locator, window input, snapshots, print.
#include "plot/framebuffer_kit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "plot/headless_display.h"
#include "plot/kit_font.h"
#include "plot/png_snapshot.h"
#include "platform/window/sdl_window.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TempDir;
using testing::TestRun;
using Pixel = std::pair<int, int>;

// A kit on a headless display that the test can script, in graphics mode
// with world coordinates equal to pixels.
struct KitFixture {
  // The display factory runs inside start_graphics in the body, after all the members exist, so
  // its write to display is not overwritten by that member's own initialiser.
  explicit KitFixture(bool with_pointer = false, std::string snapshots = "")
      : kit(t.console, KitOptions{snapshots, [this, with_pointer] {
                                    auto d = std::make_unique<HeadlessDisplay>(with_pointer);
                                    // The kit takes ownership of the display. This raw pointer is
                                    // only a borrowed view for scripting and checks, and must not
                                    // be used once the kit is gone.
                                    display = d.get();
                                    return d;
                                  }}) {
    kit.start_graphics(6);
    // The arguments run left, bottom, right, top. With bottom 479 and top 0, one world unit is one
    // pixel and y grows downwards, so the tests can write pixel numbers as world coordinates.
    kit.set_world(0, 479, 639, 0);
    kit.set_clip(0, 479, 639, 0);
  }
  std::set<Pixel> set_pixels() const {
    std::set<Pixel> r;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (kit.framebuffer().at(x, y) != 0) r.insert({x, y});
    return r;
  }
  // The order of these members matters: the kit keeps a reference to t.console, so t must be built
  // before it and destroyed after it.
  TestRun t;
  HeadlessDisplay* display = nullptr;
  FramebufferKit kit;
};

// A window that was wanted and did not open is said on any console, with
// its reason; a headless run on a pipe says nothing.
TEST(FramebufferKit, AWindowThatDidNotOpenIsSaidWithItsReason) {
  for (const std::string why : {"", "libSDL2 cannot be loaded (Debian package libsdl2-2.0-0): not found"}) {
    TestRun t;
    FramebufferKit kit(t.console, KitOptions{"", [why] {
                                               auto d = std::make_unique<HeadlessDisplay>();
                                               d->set_no_window_reason(why);
                                               return d;
                                             }});
    kit.start_graphics(6);
    EXPECT_EQ(t.transcript(), why.empty() ? "" : "No display for the plot here: " + why + "; ESC leaves it.\n");
  }
  // The wording is checked directly with a made-up loader message, so this part passes whether or
  // not SDL2 is installed.
  EXPECT_EQ(sdl_load_failure("libSDL2-2.0.so.0: cannot open shared object file"),
            "libSDL2 cannot be loaded (Debian package libsdl2-2.0-0): libSDL2-2.0.so.0: cannot open shared "
            "object file");
}

TEST(FramebufferKit, WorldCornersMapToTheScreenCorners) {
  KitFixture f;
  // Depth grows downwards: bottom is the larger depth.
  f.kit.set_world(-10, 100, 30, 0);
  long x, y;
  f.kit.world_to_pixel(-10, 0, x, y);
  EXPECT_EQ(Pixel(x, y), Pixel(0, 0));
  // The far edge lands on the last pixel, not one past it: 40 world units span 639 steps, so x =
  // 30 gives (30 + 10) * 639 / 40 = 639.
  f.kit.world_to_pixel(30, 100, x, y);
  EXPECT_EQ(Pixel(x, y), Pixel(639, 479));
  f.kit.world_to_pixel(-10, 100, x, y);
  EXPECT_EQ(Pixel(x, y), Pixel(0, 479));
  f.kit.world_to_pixel(30, 0, x, y);
  EXPECT_EQ(Pixel(x, y), Pixel(639, 0));
  float wx, wy;
  f.kit.pixel_to_world(639, 479, wx, wy);
  EXPECT_FLOAT_EQ(wx, 30);
  EXPECT_FLOAT_EQ(wy, 100);
}

TEST(FramebufferKit, LinesSetExactlyTheBresenhamPixels) {
  struct Case {
    int x0, y0, x1, y1;
    std::set<Pixel> pixels;
  };
  // Each expected pixel is the ideal line rounded to the nearest pixel along the longer axis. From
  // (0,0) to (10,4), x = 4 gives y = 1.6, so 2, and x = 6 gives 2.4, so 2. None of these lines
  // passes exactly halfway between two pixels, so the table does not fix how a tie is rounded. The
  // other cases cover a vertical, a backward diagonal, a steep line and a single point.
  const Case cases[] = {
      {0, 0, 10, 4, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 4}, {10, 4}}},
      {5, 5, 5, 8, {{5, 5}, {5, 6}, {5, 7}, {5, 8}}},
      {3, 3, 0, 0, {{3, 3}, {2, 2}, {1, 1}, {0, 0}}},
      {20, 10, 18, 15, {{20, 10}, {20, 11}, {19, 12}, {19, 13}, {18, 14}, {18, 15}}},
      {7, 7, 7, 7, {{7, 7}}},
  };
  for (const Case& c : cases) {
    // A fresh kit for each case keeps the pixels of earlier lines out of the set.
    KitFixture f;
    f.kit.set_colour(9);
    f.kit.move_to(static_cast<float>(c.x0), static_cast<float>(c.y0));
    f.kit.line_to(static_cast<float>(c.x1), static_cast<float>(c.y1));
    EXPECT_EQ(f.set_pixels(), c.pixels) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    EXPECT_EQ(f.kit.framebuffer().at(c.x1, c.y1), 9);
    float px, py;
    int colour;
    // line_to must leave the pen at its end point, since the next line_to or line_by starts from
    // there.
    f.kit.inquire_position(px, py, colour);
    EXPECT_EQ(px, static_cast<float>(c.x1));
    EXPECT_EQ(py, static_cast<float>(c.y1));
  }
}

TEST(FramebufferKit, ClipRectangleConfinesLinesPointsAndText) {
  KitFixture f;
  f.kit.set_clip(10, 20, 20, 10);  // pixels 10..20 both ways
  f.kit.set_colour(15);
  f.kit.move_to(0, 15);
  f.kit.line_to(639, 15);
  f.kit.point_at(5, 5);
  f.kit.point_at(12, 12);
  // The cursor is the lower left corner of the cell, so these 8-pixel cells cover rows 23 to 30.
  // They lie wholly below the clip's last row, 20, and add nothing to the expected set.
  f.kit.move_text_cursor(16, 30);
  f.kit.draw_text("/WW/");
  // A line whose far end lies millions of pixels away is cut, not walked.
  f.kit.move_to(15, 10);
  f.kit.line_to(15, 1.0e7f);
  // Eleven pixels across and eleven down share (15,15), and the single point makes 22 in all. The
  // line from (0,15) to (639,15) survives only between x = 10 and x = 20.
  std::set<Pixel> expected;
  for (int x = 10; x <= 20; ++x) expected.insert({x, 15});
  for (int y = 10; y <= 20; ++y) expected.insert({15, y});
  expected.insert({12, 12});
  EXPECT_EQ(f.set_pixels(), expected);
}

TEST(FramebufferKit, XorDrawingTwiceRestoresThePicture) {
  KitFixture f;
  f.kit.set_colour(3);
  // clear_screen fills with the current colour, so the background here is 3 and not 0. The XOR
  // checks below depend on that.
  f.kit.clear_screen();
  f.kit.set_colour(12);
  f.kit.move_to(0, 0);
  f.kit.line_to(639, 479);
  f.kit.move_text_cursor(100, 100);
  // The backslash serves as the delimiter here, just as the slash does in the other tests; only
  // Temp is drawn.
  f.kit.draw_text("\\Temp\\");
  const Framebuffer before = f.kit.framebuffer();
  f.kit.set_xor(1);
  f.kit.set_colour(7);
  for (int pass = 0; pass < 2; ++pass) {
    f.kit.draw_box(50, 60, 300, 200);
    f.kit.draw_box(400, 300, 400, 350);  // degenerate: a single column
    f.kit.point_at(5, 5);
    // The pen has to be put back on each pass, because line_by moves it: the first pass ends at
    // (210,350), and a line started there would not cancel the first one.
    f.kit.move_to(10, 400);
    f.kit.line_by(200, -50);
    if (pass == 0) {
      EXPECT_NE(f.kit.framebuffer(), before);
      // The final comparison alone would also hold if a pixel were toggled twice in each pass, so
      // a corner, where two edges meet, is checked halfway. One toggle gives 3 ^ 7 = 4; two would
      // give 3 again.
      EXPECT_EQ(f.kit.framebuffer().at(50, 60), 3 ^ 7);  // corner drawn once
    }
  }
  EXPECT_EQ(f.kit.framebuffer(), before);
}

TEST(FramebufferKit, BoxOutlineCoversItsEdgesOnly) {
  KitFixture f;
  f.kit.set_colour(2);
  f.kit.draw_box(12, 8, 10, 5);  // corners in any order
  // The corners sort to x 10 to 12 and y 5 to 8. Of those 12 pixels the two inner ones, (11,6) and
  // (11,7), stay untouched.
  std::set<Pixel> expected = {{10, 5}, {11, 5}, {12, 5}, {10, 8}, {11, 8}, {12, 8},
                              {10, 6}, {12, 6}, {10, 7}, {12, 7}};
  EXPECT_EQ(f.set_pixels(), expected);
}

TEST(FramebufferKit, TextCellsAtSizeOneAndTwo) {
  KitFixture f;
  f.kit.set_text_colours(14, 1);
  f.kit.move_text_cursor(40, 107);  // the lower left corner of the cell
  // The first character is the delimiter and the text ends where it comes again, so only A and B
  // are drawn.
  f.kit.draw_text("/AB/ignored");
  const Glyph& a = kit_glyph('A');
  const Glyph& b = kit_glyph('B');
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      // Bit 7 of a glyph row is its leftmost column. Row 0 is the top of the cell, which is y =
      // 100 because the cursor at 107 marks the bottom row.
      EXPECT_EQ(f.kit.framebuffer().at(40 + col, 100 + row), (a[row] >> (7 - col)) & 1 ? 14 : 1);
      EXPECT_EQ(f.kit.framebuffer().at(48 + col, 100 + row), (b[row] >> (7 - col)) & 1 ? 14 : 1);
    }
  // The background colour 1 is non-zero, so every pixel of both 8 by 8 cells counts, not just the
  // strokes.
  EXPECT_EQ(f.set_pixels().size(), 128u);  // two cells, background painted

  KitFixture g;
  g.kit.set_text_colours(15, 4);
  g.kit.set_text_style(2, 2, 0, 1);
  // At double height the cell is 16 rows tall, so a cursor at y = 15 makes it fill rows 0 to 15
  // exactly.
  g.kit.move_text_cursor(0, 15);
  g.kit.draw_text("/M/");
  const Glyph& m = kit_glyph('M');
  // Each font dot becomes a 2 by 2 block, hence the halved indices: pixel (5,3) shows row 1,
  // column 2 of the glyph.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(g.kit.framebuffer().at(x, y), (m[y / 2] >> (7 - x / 2)) & 1 ? 15 : 4) << x << "," << y;
  EXPECT_EQ(g.set_pixels().size(), 256u);
}

TEST(FramebufferKit, CrossHairIsShownAndRemovedWithoutATrace) {
  KitFixture f;
  f.kit.set_colour(5);
  f.kit.move_to(0, 100);
  f.kit.line_to(639, 100);
  const Framebuffer picture = f.kit.framebuffer();
  f.kit.set_clip(50, 200, 150, 0);
  // The vertical half length comes first. Around (100,100) the arms therefore reach 4 pixels up
  // and down (96 to 104) and 6 to each side (94 to 106).
  f.kit.init_cursor(4, 6, 7);
  f.kit.move_cursor(100, 100);
  EXPECT_EQ(f.kit.framebuffer(), picture);
  Framebuffer screen;
  f.kit.compose_screen(screen);
  // The arms replace the picture's colour and do not combine with it: over the line of colour 5
  // they show plain 7, where XOR would give 2.
  for (int x = 94; x <= 106; ++x) EXPECT_EQ(screen.at(x, 100), 7);
  for (int y = 96; y <= 104; ++y) EXPECT_EQ(screen.at(100, y), 7);
  EXPECT_EQ(screen.at(93, 100), 5);
  EXPECT_EQ(screen.at(100, 95), 0);
  // Clamped to the clip rectangle, arms cut at its edge.
  f.kit.move_cursor(500, -30);
  float x, y;
  int colour;
  // The position itself is clamped, not only the drawing: x 500 becomes 150, the clip's right
  // edge, and y -30 becomes 0, its top.
  f.kit.inquire_cursor(x, y, colour);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(colour, 7);
  f.kit.compose_screen(screen);
  EXPECT_EQ(screen.at(144, 0), 7);
  EXPECT_EQ(screen.at(150, 4), 7);
  EXPECT_EQ(screen.at(151, 0), 0);
  f.kit.hide_cursor();
  f.kit.compose_screen(screen);
  EXPECT_EQ(screen, picture);
}

TEST(FramebufferKit, LocatorNeedsAMouse) {
  KitFixture none;
  // Starting from -1 makes sure that a 0 read later was really written by inquire_error.
  int op = -1, err = -1;
  none.kit.init_locator(locator::kMouse, 2);
  none.kit.inquire_error(op, err);
  EXPECT_NE(op, 0);
  none.kit.init_locator(locator::kOff, 2);
  none.kit.inquire_error(op, err);
  EXPECT_EQ(op, 0);
  EXPECT_EQ(err, 0);

  KitFixture mouse(true);
  mouse.kit.init_locator(locator::kMouse, 2);
  mouse.kit.inquire_error(op, err);
  EXPECT_EQ(op, 0);
  EXPECT_EQ(err, 0);
}

TEST(FramebufferKit, LocatorReportsMovesButtonsAndChanges) {
  KitFixture f(true);
  // A world height of 100 over 479 pixel steps makes world and pixel y differ, so a mix-up between
  // them shows.
  f.kit.set_world(0, 100, 639, 0);
  f.kit.init_locator(locator::kMouse, 2);
  f.kit.set_locator(320.25f, 50.5f);
  EXPECT_EQ(f.display->warp_x, 320);
  // 50.5 * 479 / 100 is 241.9, which rounds to 242. Converting 242 back gives about 50.52, so
  // taking the echo as a real movement would spoil the position that was set.
  EXPECT_EQ(f.display->warp_y, 242);
  // The warp's own echo leaves the exact position set.
  f.display->script = {PointerState{320, 242, 0}, PointerState{10, 479, locator::kLeftButton},
                       PointerState{10, 479, 0}};
  float x, y;
  int buttons;
  f.kit.poll_events();
  f.kit.read_locator(x, y, buttons);
  EXPECT_EQ(x, 320.25f);
  EXPECT_EQ(y, 50.5f);
  EXPECT_EQ(buttons, 0);
  f.kit.poll_events();
  f.kit.read_locator(x, y, buttons);
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_FLOAT_EQ(y, 100);
  EXPECT_EQ(buttons, locator::kLeftButton + locator::kChanged);
  // Reading clears the change flag but keeps the button state, so the second read reports only the
  // held button.
  f.kit.read_locator(x, y, buttons);
  EXPECT_EQ(buttons, locator::kLeftButton);
  // Releasing the button without moving the pointer also counts as a change.
  f.kit.poll_events();
  f.kit.read_locator(x, y, buttons);
  EXPECT_EQ(buttons, locator::kChanged);
}

TEST(FramebufferKit, WindowKeysGoToTheConsoleQueue) {
  KitFixture f;
  f.display->script = {Key{keys::kUp, keys::kExtended}, Key{'p', 0}, CloseWindow{}};
  // Each poll delivers one scripted event, so three are needed.
  for (int i = 0; i < 3; ++i) f.kit.poll_events();
  ASSERT_TRUE(f.t.console.key_waiting());
  EXPECT_EQ(f.t.console.read_key(), (Key{keys::kUp, keys::kExtended}));
  EXPECT_EQ(f.t.console.read_key(), (Key{'p', 0}));
  // Closing the window is Esc.
  EXPECT_EQ(f.t.console.read_key(), (Key{keys::kEsc, 0}));
}

TEST(FramebufferKit, CompletedDrawingsAreSavedAsNumberedSnapshots) {
  TempDir dir;
  KitFixture f(false, dir.path());
  f.kit.set_colour(4);
  f.kit.clear_screen();
  f.kit.drawing_complete();
  // This has to be a copy: framebuffer() returns a reference to the live picture, which the box
  // below changes.
  const Framebuffer first = f.kit.framebuffer();
  f.kit.set_colour(14);
  f.kit.draw_box(1, 1, 600, 400);
  f.kit.drawing_complete();
  ASSERT_EQ(f.kit.snapshots().size(), 2u);
  EXPECT_EQ(f.kit.snapshots()[0], dir.file("plot-001.png"));
  EXPECT_EQ(f.kit.snapshots()[1], dir.file("plot-002.png"));
  Framebuffer read;
  ASSERT_TRUE(read_png(dir.file("plot-001.png"), read));
  // The first file still holds the first picture, so the second drawing did not overwrite it.
  EXPECT_EQ(read, first);
  ASSERT_TRUE(read_png(dir.file("plot-002.png"), read));
  EXPECT_EQ(read, f.kit.framebuffer());
  EXPECT_GE(f.display->presents, 2);
}

// libpng as on a machine without it: the loader fails as load_png would.
const PngApi* missing_png(std::string& why) {
  load_png_from("libpng-not-here.so.16", why);
  return nullptr;
}

TEST(FramebufferKit, SnapshotsWithoutLibpngAreToldOnceAndTheViewGoesOn) {
  TempDir dir;
  TestRun t;
  HeadlessDisplay* display = nullptr;
  FramebufferKit kit(t.console, KitOptions{dir.path(),
                                           [&] {
                                             auto d = std::make_unique<HeadlessDisplay>();
                                             display = d.get();
                                             return d;
                                           },
                                           missing_png});
  kit.start_graphics(6);
  kit.set_colour(4);
  kit.clear_screen();
  kit.drawing_complete();
  kit.draw_box(1, 1, 600, 400);
  kit.drawing_complete();
  EXPECT_TRUE(kit.snapshots().empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // The loader's own text varies between systems, so the expected reason is fetched through the
  // same function and not spelled out.
  std::string reason;
  missing_png(reason);
  ASSERT_NE(reason.find("libpng-not-here.so.16"), std::string::npos) << reason;
  // Two drawings were completed, yet the whole transcript is one message, naming the first file.
  EXPECT_EQ(t.transcript(), "*** ERROR Snapshot not saved: " + dir.file("plot-001.png") +
                                ": PNG pictures need the libpng library (Debian package "
                                "libpng16-16): " + reason + "\n");
  // The pictures are still shown.
  ASSERT_NE(display, nullptr);
  EXPECT_GE(display->presents, 2);
}

class FakeScreenPrinter : public ScreenPrinter {
 public:
  int print_screen(const Framebuffer& screen, std::span<const std::int16_t> options,
                   std::string_view driver, std::string& why) override {
    why = reason;
    printed = screen;
    // The parameter hides the member of the same name, hence this->. The span is only a view, so
    // its values are copied for checks after the call.
    this->options.assign(options.begin(), options.end());
    this->driver = driver;
    return result;
  }
  Framebuffer printed;
  std::vector<std::int16_t> options;
  std::string driver;
  int result = 0;
  std::string reason;
};

TEST(FramebufferKit, PrintScreenGoesToTheSelectedPrinterDriver) {
  KitFixture f;
  FakeScreenPrinter printer;
  f.kit.set_screen_printer(&printer);
  int op, err;
  // No printer driver selected: nothing printed, the failure recorded.
  f.kit.print_screen();
  // With no driver chosen the kit fails the operation itself, without handing the screen to the
  // printer.
  f.kit.inquire_error(op, err);
  EXPECT_EQ(op, kPrintScreenOperation);
  EXPECT_TRUE(printer.driver.empty());

  // Driver names come between delimiters like drawn text, and the kit stores them without.
  f.kit.select_display_driver("/gkibm.dev/");
  f.kit.select_printer_driver("/gkepsn.prn/");
  EXPECT_EQ(f.kit.display_driver(), "gkibm.dev");
  EXPECT_EQ(f.kit.printer_driver(), "gkepsn.prn");
  f.kit.set_colour(6);
  f.kit.point_at(3, 3);
  const std::int16_t block[] = {1, 1, 0, 1, 2, 0, 0, 0};
  f.kit.set_print_options(block);
  f.kit.print_screen();
  f.kit.inquire_error(op, err);
  EXPECT_EQ(op, 0);
  EXPECT_EQ(printer.driver, "gkepsn.prn");
  EXPECT_EQ(printer.options, (std::vector<std::int16_t>{1, 1, 0, 1, 2, 0, 0, 0}));
  EXPECT_EQ(printer.printed, f.kit.framebuffer());
  EXPECT_EQ(f.t.transcript(), "");

  // A failed print is recorded, and its reason, where the printer gives
  // one, is shown on the console.
  printer.result = 7;
  printer.reason = "the ink ran out";
  f.kit.print_screen();
  f.kit.inquire_error(op, err);
  EXPECT_EQ(op, kPrintScreenOperation);
  // The printer's non-zero result is passed on unchanged as the error code.
  EXPECT_EQ(err, 7);
  EXPECT_EQ(f.t.transcript(), "*** ERROR Plot not printed: the ink ran out\n");
}

TEST(FramebufferKit, StartGraphicsClearsAndResetsTheDrawingState) {
  KitFixture f;
  f.kit.set_colour(9);
  f.kit.set_xor(1);
  f.kit.point_at(1, 1);
  f.kit.close_graphics();
  EXPECT_FALSE(f.kit.in_graphics());
  f.kit.start_graphics(6);
  EXPECT_TRUE(f.kit.in_graphics());
  EXPECT_TRUE(f.set_pixels().empty());
  int code, max_x, max_y;
  f.kit.inquire_device_code(code);
  f.kit.inquire_device_size(max_x, max_y);
  EXPECT_EQ(code, 46);
  // These are the highest pixel coordinates, not counts: 639 for a width of 640.
  EXPECT_EQ(max_x, 639);
  EXPECT_EQ(max_y, 479);
  f.kit.set_colour(99);  // clamped to the last colour
  f.kit.point_at(0, 0);
  // The second point shows which mode is active: with XOR still on, 15 ^ 15 would leave 0.
  f.kit.point_at(0, 0);  // XOR is off again
  EXPECT_EQ(f.kit.framebuffer().at(0, 0), 15);
}

}  // namespace
}  // namespace profsnd
