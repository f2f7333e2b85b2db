// The SDL2 window under Xvfb: the plot is shown in a real window, keys and
// the mouse sent to it with xdotool reach the console's key queue and the
// locator, a screenshot of the window (xwd) matches the framebuffer, and
// the window manager's close request arrives as one Esc. Skipped where Xvfb, xdotool or xwd is missing.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "plot/framebuffer_kit.h"
#include "plot/profile_plot.h"
#include "testkit/test_run.h"
#include "testkit/virtual_display.h"

namespace profsnd {
namespace {

// The kit of a run on a desktop: the window wanted.
KitOptions window_options() {
  KitOptions options;
  options.open_display = [] { return open_best_display(true, false); };
  return options;
}

using testing::TempDir;
using testing::TestRun;
using testing::VirtualDisplay;
using testing::have_program;
using testing::shell_output;

std::uint32_t big_endian_word(const std::string& b, std::size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

int mask_shift(std::uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Reads an xwd dump of a 24-bit TrueColor window (32 bits per pixel) into
// RGB rows; false for anything else.
bool read_xwd(const std::string& path, int& width, int& height, std::vector<Rgb>& pixels) {
  std::ifstream in(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 100) return false;
  auto word = [&](int i) { return big_endian_word(b, static_cast<std::size_t>(i) * 4); };
  const std::uint32_t header_size = word(0), format = word(2), byte_order = word(7);
  const std::uint32_t bits_per_pixel = word(11), bytes_per_line = word(12);
  const std::uint32_t red = word(14), green = word(15), blue = word(16), ncolours = word(19);
  width = static_cast<int>(word(4));
  height = static_cast<int>(word(5));
  if (format != 2 || bits_per_pixel != 32) return false;
  std::size_t data = header_size + ncolours * 12;
  if (b.size() < data + bytes_per_line * static_cast<std::size_t>(height)) return false;
  pixels.resize(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t at = data + static_cast<std::size_t>(y) * bytes_per_line + static_cast<std::size_t>(x) * 4;
      std::uint32_t v = 0;
      for (int k = 0; k < 4; ++k) {
        std::uint32_t byte = std::uint8_t(b[at + static_cast<std::size_t>(k)]);
        v |= byte_order == 0 ? byte << (8 * k) : byte << (8 * (3 - k));
      }
      pixels[static_cast<std::size_t>(y * width + x)] = {std::uint8_t((v & red) >> mask_shift(red)),
                                                         std::uint8_t((v & green) >> mask_shift(green)),
                                                         std::uint8_t((v & blue) >> mask_shift(blue))};
    }
  return true;
}

void fill_cast(Run& run) {
  run.header.level_count = 200;
  for (int i = 1; i <= 200; ++i) {
    run.profile.depth(i) = 5.0f * static_cast<float>(i);
    run.profile.temperature(i) = 25.0f - 0.1f * static_cast<float>(i);
    run.profile.salinity(i) = 34.0f + 0.005f * static_cast<float>(i);
  }
  run.header.call_sign = "KAOU";
  run.header.point_count = 3;
  run.header.point_level[1] = 1;
  run.header.point_level[2] = 100;
  run.header.point_level[3] = 200;
}

// A DISPLAY whose server is not there, and no Wayland display named: the
// reason is said, and nothing of SDL's drivers reaches the terminal (SDL
// trying Wayland made libwayland write about XDG_RUNTIME_DIR over the full
// screen, then a driver drawing into memory stood for a window).
TEST(WindowDisplay, ADisplayThatIsNotThereIsNoWindow) {
  const char* display = std::getenv("DISPLAY");
  const std::string kept = display ? display : "";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string kept_runtime = runtime ? runtime : "";
  setenv("DISPLAY", ":1999", 1);  // the virtual displays of the tests stop below 300
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("XDG_RUNTIME_DIR");
  TempDir dir;
  const std::string errors = dir.file("stderr");
  std::fflush(stderr);
  const int saved = dup(2);
  ASSERT_TRUE(std::freopen(errors.c_str(), "w", stderr));
  auto d = open_best_display(true, false);
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  if (display) setenv("DISPLAY", kept.c_str(), 1);
  else unsetenv("DISPLAY");
  if (runtime) setenv("XDG_RUNTIME_DIR", kept_runtime.c_str(), 1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->name(), "headless");
  EXPECT_EQ(std::string(d->no_window_reason()).rfind("SDL2 ", 0), 0u) << d->no_window_reason();
  std::ifstream in(errors);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, "");
}

TEST(WindowDisplay, WindowShowsThePlotAndFeedsKeysAndMouse) {
  if (!have_program("Xvfb") || !have_program("xdotool") || !have_program("xwd"))
    GTEST_SKIP() << "Xvfb, xdotool or xwd missing";
  VirtualDisplay x;
  if (!x.start()) GTEST_SKIP() << "Xvfb does not start here";
  setenv("DISPLAY", x.name().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");

  TestRun t;
  fill_cast(t.run);
  FramebufferKit kit(t.console, window_options());
  kit.init_locator(locator::kMouse, 2);
  int op = -1, err = -1;
  kit.inquire_error(op, err);
  ASSERT_NE(kit.display(), nullptr);
  ASSERT_EQ(kit.display()->name(), "window") << "the SDL2 window did not open on " << x.name();
  EXPECT_EQ(op, 0);
  PlotState plot;
  draw_plot_frame(t.run, kit, plot, 0, 0, 0, 0);
  draw_profile_curves(t.run, kit, plot);
  mark_selected_points(t.run, kit, plot);
  kit.drawing_complete();
  for (int i = 0; i < 20; ++i) kit.poll_events();

  const std::string env = "DISPLAY=" + x.name() + " ";
  const std::string id = shell_output(env + "xdotool search --name 'profsnd plot' 2>/dev/null | head -1");
  ASSERT_FALSE(id.empty()) << "no window named profsnd plot";

  // Keys, typed into the focused window.
  shell_output(env + "xdotool windowfocus --sync " + id + " 2>/dev/null; " + env +
             "xdotool key --delay 20 Up p shift+p Return Escape Home KP_Up KP_Next");
  std::vector<Key> got;
  for (int i = 0; i < 300 && got.size() < 8; ++i) {
    kit.poll_events();
    while (t.console.key_waiting()) got.push_back(*t.console.read_key());
  }
  // The keypad without Num Lock moves the cursor as the arrow block does.
  EXPECT_EQ(got, (std::vector<Key>{{keys::kUp, keys::kExtended}, {'p', 0}, {'P', 0},
                                   {keys::kEnter, 0}, {keys::kEsc, 0}, {keys::kHome, keys::kExtended},
                                   {keys::kUp, keys::kExtended}, {keys::kPageDown, keys::kExtended}}));

  // The mouse: a move and the left button held.
  shell_output(env + "xdotool mousemove --window " + id + " 400 300 mousedown 1");
  float wx = 0, wy = 0;
  int buttons = 0;
  for (int i = 0; i < 300 && (buttons & locator::kLeftButton) == 0; ++i) {
    kit.poll_events();
    kit.read_locator(wx, wy, buttons);
  }
  shell_output(env + "xdotool mouseup 1");
  float ex, ey;
  kit.pixel_to_world(400, 300, ex, ey);
  EXPECT_TRUE(buttons & locator::kLeftButton);
  EXPECT_NEAR(wx, ex, 2 * plot.window.value_step);
  EXPECT_NEAR(wy, ey, 2 * plot.window.depth_step);

  // The window's picture is the framebuffer, colour for colour.
  Framebuffer screen;
  kit.compose_screen(screen);
  TempDir dir;
  int width = 0, height = 0;
  std::vector<Rgb> shot;
  std::size_t differing = 0;
  for (int attempt = 0; attempt < 20; ++attempt) {
    for (int i = 0; i < 5; ++i) kit.poll_events();
    shell_output(env + "xwd -silent -id " + id + " -out " + dir.file("shot.xwd"));
    ASSERT_TRUE(read_xwd(dir.file("shot.xwd"), width, height, shot));
    ASSERT_EQ(width, kScreenWidth);
    ASSERT_EQ(height, kScreenHeight);
    differing = 0;
    for (std::size_t i = 0; i < screen.pixel.size(); ++i) {
      const Rgb& want = kPalette[screen.pixel[i]];
      if (shot[i].r != want.r || shot[i].g != want.g || shot[i].b != want.b) ++differing;
    }
    if (differing == 0) break;
  }
  EXPECT_EQ(differing, 0u) << "pixels differ between the window and the framebuffer";
  kit.close_graphics();
}

// The close request a window manager sends when the window's close button
// is clicked: a WM_PROTOCOLS client message naming WM_DELETE_WINDOW. The
// event is laid out as Xlib's XClientMessageEvent, padded to XEvent's size;
// libX11 is loaded here as the window loads SDL2.
struct ClientMessage {
  int type;
  unsigned long serial;
  int send_event;
  void* display;
  unsigned long window;
  unsigned long message_type;
  int format;
  long data[5];
};
union XEventImage {
  ClientMessage client;
  long pad[24];
};
constexpr int kClientMessageType = 33;

bool request_close(const std::string& display, unsigned long window) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  auto atom = reinterpret_cast<unsigned long (*)(void*, const char*, int)>(dlsym(x11, "XInternAtom"));
  auto send = reinterpret_cast<int (*)(void*, unsigned long, int, long, XEventImage*)>(dlsym(x11, "XSendEvent"));
  auto flush = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XFlush"));
  auto close = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
  if (!open || !atom || !send || !flush || !close) return false;
  void* d = open(display.c_str());
  if (!d) return false;
  XEventImage e{};
  e.client.type = kClientMessageType;
  e.client.window = window;
  e.client.message_type = atom(d, "WM_PROTOCOLS", 0);
  e.client.format = 32;
  e.client.data[0] = static_cast<long>(atom(d, "WM_DELETE_WINDOW", 0));
  send(d, window, 0, 0, &e);
  flush(d);
  close(d);
  return true;
}

TEST(WindowDisplay, ClosingTheWindowIsOneEsc) {
  if (!have_program("Xvfb") || !have_program("xdotool"))
    GTEST_SKIP() << "Xvfb or xdotool missing";
  VirtualDisplay x;
  if (!x.start()) GTEST_SKIP() << "Xvfb does not start here";
  setenv("DISPLAY", x.name().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");

  TestRun t;
  FramebufferKit kit(t.console, window_options());
  kit.start_graphics(6);
  ASSERT_NE(kit.display(), nullptr);
  ASSERT_EQ(kit.display()->name(), "window") << "the SDL2 window did not open on " << x.name();
  kit.drawing_complete();
  for (int i = 0; i < 20; ++i) kit.poll_events();
  const std::string id =
      shell_output("DISPLAY=" + x.name() + " xdotool search --name 'profsnd plot' 2>/dev/null | head -1");
  ASSERT_FALSE(id.empty()) << "no window named profsnd plot";
  if (!request_close(x.name(), std::stoul(id))) GTEST_SKIP() << "libX11 not loadable";

  // SDL also reports a quit after its last window's close: still one Esc,
  // else a second one would leave a zoomed view or wait for a later prompt.
  std::vector<Key> got;
  for (int i = 0, quiet = 0; i < 300 && quiet < 30; ++i) {
    kit.poll_events();
    while (t.console.key_waiting()) got.push_back(*t.console.read_key());
    if (!got.empty()) ++quiet;
  }
  EXPECT_EQ(got, (std::vector<Key>{{keys::kEsc, 0}}));
  kit.close_graphics();
}

}  // namespace
}  // namespace profsnd
