// The headless display: shows nothing, and in tests plays a script of
// window input (keys, pointer moves and buttons), one event per poll.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <variant>

#include "plot/graphics_kit.h"

namespace profsnd {

struct PointerState {
  int x = 0, y = 0;  // pixel of the framebuffer
  int buttons = 0;   // locator::kLeftButton | locator::kRightButton
};

struct CloseWindow {};

using DisplayEvent = std::variant<Key, PointerState, CloseWindow>;

class HeadlessDisplay : public Display {
 public:
  // with_pointer: a mouse is present (for tests of the mouse paths).
  // waits: a poll with nothing scripted sleeps for its wait, so that the
  // view's polling loops do not spin in a real run without a desktop.
  explicit HeadlessDisplay(bool with_pointer = false, bool waits = false)
      : with_pointer_(with_pointer), waits_(waits) {}

  bool show() override { return true; }
  void hide() override {}
  void present(const Framebuffer& screen) override;
  void poll(DisplayInput& input, int wait_ms) override;
  bool has_pointer() const override { return with_pointer_; }
  void warp_pointer(int x, int y) override;
  std::string_view name() const override { return "headless"; }
  std::string_view no_window_reason() const override { return no_window_reason_; }
  void set_no_window_reason(std::string why) { no_window_reason_ = std::move(why); }

  // Events still to be delivered, the first at the next poll.
  std::deque<DisplayEvent> script;
  // Counts and last position for tests.
  int presents = 0;
  int warp_x = -1, warp_y = -1;

 private:
  bool with_pointer_;
  bool waits_;
  std::string no_window_reason_;
};

}  // namespace profsnd
