// The headless display: no picture shown; scripted input for tests.
#include "plot/headless_display.h"

#include <chrono>
#include <thread>

namespace profsnd {

void HeadlessDisplay::present(const Framebuffer&) { ++presents; }

// A scripted event is delivered at once, whatever wait_ms says; only an empty script can sleep.
void HeadlessDisplay::poll(DisplayInput& input, int wait_ms) {
  if (script.empty()) {
    if (waits_ && wait_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
    return;
  }
  // The event is copied and popped before delivery, so a handler that changes script cannot
  // disturb the one in hand.
  DisplayEvent event = script.front();
  script.pop_front();
  if (const Key* k = std::get_if<Key>(&event)) input.key(*k);
  else if (const PointerState* p = std::get_if<PointerState>(&event)) input.pointer(p->x, p->y, p->buttons);
  else input.close_requested();
}

void HeadlessDisplay::warp_pointer(int x, int y) {
  warp_x = x;
  warp_y = y;
}

}  // namespace profsnd
