// A window on the desktop for the graphics screen, through SDL2. libSDL2 is
// loaded at run time when the first window opens, so a run that never plots
// does not load it, and a machine without it still runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console/console.h"

namespace profsnd {

struct WindowEvent {
  enum class Kind { key, pointer, close };
  Kind kind = Kind::key;
  // kind key: the PC key code, as the console reports it.
  Key key;
  // kind pointer: pixel of the picture (0..width-1, 0..height-1) and the
  // buttons held.
  int x = 0, y = 0;
  bool left = false, right = false;
};

// The Debian package that holds libSDL2.
inline constexpr std::string_view kSdlPackage = "libsdl2-2.0-0";

// Why no window opens when libSDL2 cannot be loaded, naming its package.
std::string sdl_load_failure(std::string_view loader_reason);

struct SdlWindowState;

class SdlWindow {
 public:
  // A hidden window showing a picture of width x height pixels, scaled to
  // the window with its aspect kept; nullptr, with the reason in why, when
  // SDL2 cannot be loaded or no window can be made. Without a Wayland
  // display named (wayland_display false) only X11 is tried: SDL's Wayland
  // driver would look for one anyway, and libwayland writes its complaint
  // straight onto the terminal that holds the full screen.
  static std::unique_ptr<SdlWindow> open(int width, int height, std::string_view title,
                                         bool wayland_display, std::string& why);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void show();
  void hide();
  // Shows the picture: width x height pixels of 3 bytes (red, green, blue).
  void present_rgb(const std::uint8_t* rgb);
  // The next input event, waiting up to wait_ms for one; false when none came.
  bool next_event(WindowEvent& event, int wait_ms);
  // Moves the mouse pointer to pixel (x, y) of the picture.
  void warp_pointer(int x, int y);

 private:
  explicit SdlWindow(std::unique_ptr<SdlWindowState> state);
  std::unique_ptr<SdlWindowState> state_;
};

}  // namespace profsnd
