// The display back ends the run chooses from: the SDL2 window, shown with
// the kit's palette, and the headless display when there is no desktop.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/window/sdl_window.h"
#include "plot/graphics_kit.h"
#include "plot/headless_display.h"

namespace profsnd {

namespace {

// The window tests search for this title with xdotool, so a change here must be made there too.
constexpr std::string_view kWindowTitle = "profsnd plot";

class WindowDisplay : public Display {
 public:
  // Takes over an already opened window and sizes the RGB buffer once, three bytes a pixel (640 x
  // 480 x 3 = 921600), so present() can refill it for each picture.
  explicit WindowDisplay(std::unique_ptr<SdlWindow> window)
      : window_(std::move(window)), rgb_(static_cast<std::size_t>(kScreenWidth * kScreenHeight * 3)) {}

  bool show() override {
    window_->show();
    return true;
  }
  void hide() override { window_->hide(); }
  void present(const Framebuffer& screen) override {
    for (std::size_t i = 0; i < screen.pixel.size(); ++i) {
      // A pixel is an index into kPalette, so its value must lie within the palette; pixel 2 fills
      // bytes 6 to 8.
      const Rgb& c = kPalette[screen.pixel[i]];
      rgb_[3 * i] = c.r;
      rgb_[3 * i + 1] = c.g;
      rgb_[3 * i + 2] = c.b;
    }
    window_->present_rgb(rgb_.data());
  }
  void poll(DisplayInput& input, int wait_ms) override {
    WindowEvent e;
    // Everything pending, but the wait only while nothing has come yet.
    while (window_->next_event(e, wait_ms)) {
      wait_ms = 0;
      switch (e.kind) {
        case WindowEvent::Kind::key: input.key(e.key); break;
        case WindowEvent::Kind::close: input.close_requested(); break;
        case WindowEvent::Kind::pointer:
          // The buttons combine as flags: both held gives the two ORed together, none gives 0.
          input.pointer(e.x, e.y, (e.left ? locator::kLeftButton : 0) | (e.right ? locator::kRightButton : 0));
          break;
      }
    }
  }
  bool has_pointer() const override { return true; }
  void warp_pointer(int x, int y) override { window_->warp_pointer(x, y); }
  std::string_view name() const override { return "window"; }

 private:
  std::unique_ptr<SdlWindow> window_;
  std::vector<std::uint8_t> rgb_;
};

}  // namespace

// The result is never null: a window that is not wanted or fails to open falls through to the
// headless display.
std::unique_ptr<Display> open_best_display(bool window_wanted, bool wayland_display) {
  std::string why;
  if (window_wanted) {
    if (auto window = SdlWindow::open(kScreenWidth, kScreenHeight, kWindowTitle, wayland_display, why))
      return std::make_unique<WindowDisplay>(std::move(window));
  }
  auto headless = std::make_unique<HeadlessDisplay>(false, true);
  // The text is empty when no window was wanted, since only the open attempt is given why.
  headless->set_no_window_reason(why);
  return headless;
}

}  // namespace profsnd
