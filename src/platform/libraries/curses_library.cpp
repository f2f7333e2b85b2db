// The ncurses library: curses.h gives the types only; every function and
// variable comes from libncursesw (and the tinfo it needs) through dlopen,
// when the full-screen console starts.
#include "platform/libraries/curses_library.h"

#include "platform/libraries/loaded_library.h"

namespace profsnd {

CursesApi::~CursesApi() {
  // The cached library stays loaded until the program ends; a library
  // loaded for one test is given back with its table.
  if (library) dlclose(library);
}

std::shared_ptr<CursesApi> load_curses_from(const char* library, std::string& why) {
  void* lib = open_library(library, why);
  if (!lib) return nullptr;
  auto api = std::make_shared<CursesApi>();
  api->library = lib;
  // Looked up through the library's handle, so tinfo's names (tigetstr,
  // stdscr, curscr) are found in the library it brought in.
  bool found = look_up(lib, api->newterm, "newterm") && look_up(lib, api->set_term, "set_term") &&
               look_up(lib, api->delscreen, "delscreen") && look_up(lib, api->endwin, "endwin") &&
               look_up(lib, api->isendwin, "isendwin") && look_up(lib, api->raw, "raw") &&
               look_up(lib, api->noecho, "noecho") && look_up(lib, api->nonl, "nonl") &&
               look_up(lib, api->keypad, "keypad") && look_up(lib, api->meta, "meta") &&
               look_up(lib, api->intrflush, "intrflush") && look_up(lib, api->leaveok, "leaveok") &&
               look_up(lib, api->clearok, "clearok") && look_up(lib, api->has_colors, "has_colors") &&
               look_up(lib, api->start_color, "start_color") && look_up(lib, api->init_pair, "init_pair") &&
               look_up(lib, api->assume_default_colors, "assume_default_colors") &&
               look_up(lib, api->setcchar, "setcchar") && look_up(lib, api->mvwadd_wch, "mvwadd_wch") &&
               look_up(lib, api->getmaxy, "getmaxy") && look_up(lib, api->getmaxx, "getmaxx") &&
               look_up(lib, api->clear, "clear") && look_up(lib, api->erase, "erase") &&
               look_up(lib, api->refresh, "refresh") && look_up(lib, api->curs_set, "curs_set") &&
               look_up(lib, api->wmove, "wmove") && look_up(lib, api->wtimeout, "wtimeout") &&
               look_up(lib, api->wgetch, "wgetch") && look_up(lib, api->beep, "beep") &&
               look_up(lib, api->def_prog_mode, "def_prog_mode") &&
               look_up(lib, api->reset_prog_mode, "reset_prog_mode") &&
               look_up(lib, api->reset_shell_mode, "reset_shell_mode") &&
               look_up(lib, api->tigetstr, "tigetstr") && look_up(lib, api->stdscr_at, "stdscr") &&
               look_up(lib, api->curscr_at, "curscr") && look_up(lib, api->colors_at, "COLORS") &&
               look_up(lib, api->color_pairs_at, "COLOR_PAIRS");
  if (!found) {
    why = std::string(library) + " lacks a function this program uses (not the wide-character ncurses)";
    return nullptr;
  }
  return api;
}

const CursesApi* load_curses(std::string& why) {
  // The run-time library's name; the development link where only it is
  // installed.
  return load_first<CursesApi>({"libncursesw.so.6", "libncursesw.so"}, load_curses_from, why);
}

std::string curses_library_missing(const std::string& why) {
  return "profsnd: the full screen needs the ncurses library (Debian package " + std::string(kCursesPackage) +
         "), which does not load (" + why + "): plain lines.";
}

}  // namespace profsnd
