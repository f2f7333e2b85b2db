// The SDL2 window. SDL.h gives the types and constants only: every function
// comes from libSDL2 through dlopen, the first time a window opens.
#include "platform/window/sdl_window.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/libraries/loaded_library.h"

namespace profsnd {

namespace {

// The SDL2 functions the window uses, looked up once.
struct SdlApi {
  // load_sdl_from sets this before it looks up a function, so the destructor closes the library
  // even when a later lookup fails.
  void* library = nullptr;
  // Taking each pointer's type from the SDL.h declaration lets the compiler check the arguments of
  // every call, although the address is found by name at run time.
  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_Init) Init = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_GetError) GetError = nullptr;
  decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver = nullptr;
  decltype(&SDL_CreateWindow) CreateWindow = nullptr;
  decltype(&SDL_DestroyWindow) DestroyWindow = nullptr;
  decltype(&SDL_ShowWindow) ShowWindow = nullptr;
  decltype(&SDL_HideWindow) HideWindow = nullptr;
  decltype(&SDL_RaiseWindow) RaiseWindow = nullptr;
  decltype(&SDL_CreateRenderer) CreateRenderer = nullptr;
  decltype(&SDL_DestroyRenderer) DestroyRenderer = nullptr;
  decltype(&SDL_RenderSetLogicalSize) RenderSetLogicalSize = nullptr;
  decltype(&SDL_RenderLogicalToWindow) RenderLogicalToWindow = nullptr;
  decltype(&SDL_CreateTexture) CreateTexture = nullptr;
  decltype(&SDL_DestroyTexture) DestroyTexture = nullptr;
  decltype(&SDL_UpdateTexture) UpdateTexture = nullptr;
  decltype(&SDL_SetRenderDrawColor) SetRenderDrawColor = nullptr;
  decltype(&SDL_RenderClear) RenderClear = nullptr;
  decltype(&SDL_RenderCopy) RenderCopy = nullptr;
  decltype(&SDL_RenderPresent) RenderPresent = nullptr;
  decltype(&SDL_PollEvent) PollEvent = nullptr;
  decltype(&SDL_WaitEventTimeout) WaitEventTimeout = nullptr;
  decltype(&SDL_WarpMouseInWindow) WarpMouseInWindow = nullptr;
  decltype(&SDL_StartTextInput) StartTextInput = nullptr;

  // Also runs on the failure path of load_sdl_from, where dropping the half-filled table closes a
  // library that lacks a function.
  ~SdlApi() {
    // The cached library stays loaded until the program ends.
    if (library) dlclose(library);
  }
};

}  // namespace

std::string sdl_load_failure(std::string_view loader_reason) {
  return "libSDL2 cannot be loaded (Debian package " + std::string(kSdlPackage) + "): " +
         std::string(loader_reason);
}

namespace {

std::shared_ptr<SdlApi> load_sdl_from(const char* library, std::string& why) {
  void* lib = open_library(library, why);
  if (!lib) return nullptr;
  auto api = std::make_shared<SdlApi>();
  api->library = lib;
  // The chain stops at the first function that is missing and leaves the later pointers null. The
  // table is returned only when every lookup succeeded, which is why the window code calls through
  // it without testing single pointers.
  bool found = look_up(lib, api->SetHint, "SDL_SetHint") &&
               look_up(lib, api->Init, "SDL_Init") &&
               look_up(lib, api->QuitSubSystem, "SDL_QuitSubSystem") &&
               look_up(lib, api->GetError, "SDL_GetError") &&
               look_up(lib, api->GetCurrentVideoDriver, "SDL_GetCurrentVideoDriver") &&
               look_up(lib, api->CreateWindow, "SDL_CreateWindow") &&
               look_up(lib, api->DestroyWindow, "SDL_DestroyWindow") &&
               look_up(lib, api->ShowWindow, "SDL_ShowWindow") &&
               look_up(lib, api->HideWindow, "SDL_HideWindow") &&
               look_up(lib, api->RaiseWindow, "SDL_RaiseWindow") &&
               look_up(lib, api->CreateRenderer, "SDL_CreateRenderer") &&
               look_up(lib, api->DestroyRenderer, "SDL_DestroyRenderer") &&
               look_up(lib, api->RenderSetLogicalSize, "SDL_RenderSetLogicalSize") &&
               look_up(lib, api->RenderLogicalToWindow, "SDL_RenderLogicalToWindow") &&
               look_up(lib, api->CreateTexture, "SDL_CreateTexture") &&
               look_up(lib, api->DestroyTexture, "SDL_DestroyTexture") &&
               look_up(lib, api->UpdateTexture, "SDL_UpdateTexture") &&
               look_up(lib, api->SetRenderDrawColor, "SDL_SetRenderDrawColor") &&
               look_up(lib, api->RenderClear, "SDL_RenderClear") &&
               look_up(lib, api->RenderCopy, "SDL_RenderCopy") &&
               look_up(lib, api->RenderPresent, "SDL_RenderPresent") &&
               look_up(lib, api->PollEvent, "SDL_PollEvent") &&
               look_up(lib, api->WaitEventTimeout, "SDL_WaitEventTimeout") &&
               look_up(lib, api->WarpMouseInWindow, "SDL_WarpMouseInWindow") &&
               look_up(lib, api->StartTextInput, "SDL_StartTextInput");
  if (!found) {
    why = "too old, a function is missing";
    return nullptr;
  }
  return api;
}

// Loads libSDL2 the first time (the run-time library's name, else the
// development link); nullptr with the reason when it cannot.
const SdlApi* load_sdl(std::string& why) {
  std::string reason;
  const SdlApi* api = load_first<SdlApi>({"libSDL2-2.0.so.0", "libSDL2.so"}, load_sdl_from, reason);
  if (!api) why = sdl_load_failure(reason);
  return api;
}

// The PC key of a pressed key that gives no text (Enter, Esc, arrows ...);
// code 0 for the others, whose characters come as text input. Without Num
// Lock the keypad's digit keys are the arrows, Home, End, Page Up and Page
// Down, as on the PC keyboard.
Key special_key(SDL_Keycode sym, Uint16 mod) {
  using namespace keys;
  // Only the eight direction digits are translated here. Keypad 5 and the other keypad keys fall
  // through to the second switch, and with Num Lock on the digits do too, get code 0 there and
  // arrive as text input.
  if ((mod & KMOD_NUM) == 0) {
    switch (sym) {
      case SDLK_KP_8: return {kUp, kExtended};
      case SDLK_KP_2: return {kDown, kExtended};
      case SDLK_KP_4: return {kLeft, kExtended};
      case SDLK_KP_6: return {kRight, kExtended};
      case SDLK_KP_7: return {kHome, kExtended};
      case SDLK_KP_1: return {kEnd, kExtended};
      case SDLK_KP_9: return {kPageUp, kExtended};
      case SDLK_KP_3: return {kPageDown, kExtended};
      default: break;
    }
  }
  switch (sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return {kEnter, 0};
    case SDLK_ESCAPE: return {kEsc, 0};
    case SDLK_BACKSPACE: return {kBackspace, 0};
    case SDLK_UP: return {kUp, kExtended};
    case SDLK_DOWN: return {kDown, kExtended};
    case SDLK_LEFT: return {kLeft, kExtended};
    case SDLK_RIGHT: return {kRight, kExtended};
    case SDLK_HOME: return {kHome, kExtended};
    case SDLK_END: return {kEnd, kExtended};
    case SDLK_PAGEUP: return {kPageUp, kExtended};
    case SDLK_PAGEDOWN: return {kPageDown, kExtended};
    default: break;
  }
  // SDL numbers F1 to F10 without gaps, so the distance from F1 carries over: F3 gives kF1 + 2.
  // F11 and F12 end up with code 0.
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return {kF1 + (sym - SDLK_F1), kExtended};
  return {0, 0};
}

}  // namespace

// The header only declares this type, which keeps the SDL types out of it. The three handles are
// plain pointers with no clean-up of their own: ~SdlWindow releases them, or open() when it fails
// halfway.
struct SdlWindowState {
  const SdlApi* sdl = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  // The buttons as last reported. Motion events leave them alone, so a drag reports the held
  // button with each new position.
  bool left = false, right = false;
  // Picture coordinates, because SDL converts mouse events to the renderer's logical size. They
  // can lie outside the picture when the pointer is over the bars beside it; next_event clamps
  // them when it reports.
  int pointer_x = 0, pointer_y = 0;
  // Text input typed with a key already delivered from the key press.
  std::string pending_text;
  // SDL follows the close of its last window with a quit event: the one
  // close is reported once.
  bool close_reported = false;

  // Paints from the texture, which keeps the last picture, so an uncovered or resized window needs
  // no new pixels from the caller. The clear blackens the bars that the aspect ratio leaves around
  // the picture.
  void redraw() {
    sdl->SetRenderDrawColor(renderer, 0, 0, 0, 255);
    sdl->RenderClear(renderer);
    sdl->RenderCopy(renderer, texture, nullptr, nullptr);
    sdl->RenderPresent(renderer);
  }
};

// Private, and called by open() only with a complete state; the destructor relies on that and
// tests no handle.
SdlWindow::SdlWindow(std::unique_ptr<SdlWindowState> state) : state_(std::move(state)) {}

std::unique_ptr<SdlWindow> SdlWindow::open(int width, int height, std::string_view title,
                                           bool wayland_display, std::string& why) {
  const SdlApi* sdl = load_sdl(why);
  if (!sdl) return nullptr;
  // The program keeps its own handling of Ctrl-C and termination.
  sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Nearest-pixel scaling keeps the picture's pixels sharp. SDL reads this hint when a texture is
  // created, so it has to be set before CreateTexture.
  sdl->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // The click that gives the window focus is also delivered as a button press instead of being
  // swallowed.
  sdl->SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // An SDL_VIDEODRIVER of the environment still wins over this hint.
  if (!wayland_display) sdl->SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (sdl->Init(SDL_INIT_VIDEO) != 0) {
    why = std::string("SDL2 video: ") + sdl->GetError();
    return nullptr;
  }
  // Where neither X11 nor Wayland opens (a DISPLAY of a server that is
  // gone), SDL goes on to its drivers that draw into memory: a window
  // nobody sees, and a plot waiting for Esc on a screen that shows none.
  const char* driver = sdl->GetCurrentVideoDriver();
  // SDL returns null when no driver is active, and a string_view must not be built from null.
  const std::string_view driver_name = driver ? driver : "";
  if (driver_name == "offscreen" || driver_name == "dummy") {
    // Init succeeded, so this return has to give the video subsystem back, as the later failure
    // path and the destructor do.
    sdl->QuitSubSystem(SDL_INIT_VIDEO);
    why = "SDL2 video: no X11 or Wayland display opens here";
    return nullptr;
  }
  auto s = std::make_unique<SdlWindowState>();
  s->sdl = sdl;
  s->width = width;
  s->height = height;
  // A string_view need not end in a zero byte, which CreateWindow expects.
  std::string name(title);
  // Created hidden, so nothing appears until show(). The size is only the starting one, since the
  // user can resize the window.
  s->window = sdl->CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (s->window) s->renderer = sdl->CreateRenderer(s->window, -1, 0);
  if (s->renderer) {
    // From here on SDL scales drawing and mouse positions between window and picture. A 640 x 480
    // picture in a 1280 x 1000 window is drawn at scale 2, as 1280 x 960, with bars of 20 pixels
    // above and below.
    sdl->RenderSetLogicalSize(s->renderer, width, height);
    s->texture = sdl->CreateTexture(s->renderer, SDL_PIXELFORMAT_RGB24,
                                    SDL_TEXTUREACCESS_STREAMING, width, height);
  }
  // One test covers three failures, because each handle is made only if the one before it exists.
  // The error text is copied first, as the clean-up calls may replace it.
  if (!s->texture) {
    why = std::string("SDL2 window: ") + sdl->GetError();
    if (s->renderer) sdl->DestroyRenderer(s->renderer);
    if (s->window) sdl->DestroyWindow(s->window);
    sdl->QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // Printable characters reach next_event only as text input events, so these must be on.
  sdl->StartTextInput();
  return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(s)));
}

// Released in the reverse order of creation: the texture belongs to the renderer, and the renderer
// to the window.
SdlWindow::~SdlWindow() {
  const SdlApi* sdl = state_->sdl;
  sdl->DestroyTexture(state_->texture);
  sdl->DestroyRenderer(state_->renderer);
  sdl->DestroyWindow(state_->window);
  sdl->QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::show() {
  state_->sdl->ShowWindow(state_->window);
  state_->sdl->RaiseWindow(state_->window);
}

void SdlWindow::hide() { state_->sdl->HideWindow(state_->window); }

void SdlWindow::present_rgb(const std::uint8_t* rgb) {
  // The pitch is the bytes from one row to the next, here without padding: 1920 for a picture 640
  // pixels wide. The caller's buffer must hold width x height x 3 bytes.
  state_->sdl->UpdateTexture(state_->texture, nullptr, rgb, state_->width * 3);
  state_->redraw();
}

// Takes events off SDL's queue until one is worth reporting. In the switch, continue drops an
// event and fetches the next, return delivers a key or a close, and break goes on to the pointer
// report at the bottom.
bool SdlWindow::next_event(WindowEvent& out, int wait_ms) {
  SdlWindowState& s = *state_;
  if (!s.pending_text.empty()) {
    out = WindowEvent{};
    out.key = Key{static_cast<unsigned char>(s.pending_text.front()), 0};
    s.pending_text.erase(0, 1);
    return true;
  }
  SDL_Event e;
  // The wait happens at most once per call. Otherwise a run of ignored events could each start a
  // new wait and hold the caller far longer than wait_ms.
  bool waited = false;
  for (;;) {
    int got = s.sdl->PollEvent(&e);
    if (!got && wait_ms > 0 && !waited) {
      waited = true;
      got = s.sdl->WaitEventTimeout(&e, wait_ms);
    }
    if (!got) return false;
    out = WindowEvent{};
    switch (e.type) {
      case SDL_QUIT:
        // Swallows the quit that follows a close already reported, and clears the flag so that a
        // later quit is reported again.
        if (s.close_reported) {
          s.close_reported = false;
          continue;
        }
        out.kind = WindowEvent::Kind::close;
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          s.close_reported = true;
          out.kind = WindowEvent::Kind::close;
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          s.redraw();
        continue;
      case SDL_KEYDOWN: {
        Key k = special_key(e.key.keysym.sym, e.key.keysym.mod);
        // Character keys are dropped here because the same press also arrives as text input;
        // reporting both would double every letter.
        if (k.code == 0) continue;
        out.key = k;
        return true;
      }
      case SDL_TEXTINPUT: {
        std::string text;
        // Keeps the characters 32 to 126. The bytes of a multi-byte UTF-8 character all fall
        // outside that range, so an accented letter adds nothing.
        for (const char* p = e.text.text; *p; ++p)
          if (*p >= 32 && *p < 127) text += *p;
        if (text.empty()) continue;
        out.key = Key{static_cast<unsigned char>(text.front()), 0};
        // For the text "ab" this call delivers a, and the next one takes b from pending_text
        // before it looks at the queue.
        s.pending_text = text.substr(1);
        return true;
      }
      case SDL_MOUSEMOTION:
        s.pointer_x = e.motion.x;
        s.pointer_y = e.motion.y;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT) s.left = down;
        else if (e.button.button == SDL_BUTTON_RIGHT) s.right = down;
        else continue;
        s.pointer_x = e.button.x;
        s.pointer_y = e.button.y;
        break;
      }
      default:
        continue;
    }
    out.kind = WindowEvent::Kind::pointer;
    // In a picture 640 pixels wide, a pointer at 652 over the right-hand bar is reported as 639,
    // and one at -5 as 0.
    out.x = std::clamp(s.pointer_x, 0, s.width - 1);
    out.y = std::clamp(s.pointer_y, 0, s.height - 1);
    out.left = s.left;
    out.right = s.right;
    return true;
  }
}

void SdlWindow::warp_pointer(int x, int y) {
  // Turns the picture position into a window position, undoing the logical scaling. The half aims
  // at the middle of the pixel: at scale 2 without bars, pixel 10 covers window columns 20 and 21,
  // and 10.5 maps to 21 instead of to the edge.
  int wx = 0, wy = 0;
  state_->sdl->RenderLogicalToWindow(state_->renderer, static_cast<float>(x) + 0.5f,
                                     static_cast<float>(y) + 0.5f, &wx, &wy);
  state_->sdl->WarpMouseInWindow(state_->window, wx, wy);
}

}  // namespace profsnd
