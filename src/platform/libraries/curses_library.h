// ncurses for the full-screen terminal console, loaded at run time when the
// console starts, so that a run through a pipe or in batch, which never
// draws a screen, does not have ncurses and tinfo mapped and relocated at
// every start. The table holds the part of the library the console uses:
// curses.h gives the types and constants; every function, and the
// library's variables (stdscr, curscr, COLORS, COLOR_PAIRS), come from
// libncursesw (and the tinfo it brings) through dlopen.
#pragma once

#include <memory>
#include <string>
#include <string_view>

// As functions, never as macros: the curses macros (clear, erase, move...)
// would rewrite the names of the table and of the console's operations.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace profsnd {

// The Debian package that holds the run-time library (it depends on tinfo's
// own), for the operator's line when it is missing.
inline constexpr std::string_view kCursesPackage = "libncursesw6";

struct CursesApi {
  void* library = nullptr;
  decltype(&::newterm) newterm = nullptr;
  decltype(&::set_term) set_term = nullptr;
  decltype(&::delscreen) delscreen = nullptr;
  decltype(&::endwin) endwin = nullptr;
  decltype(&::isendwin) isendwin = nullptr;
  decltype(&::raw) raw = nullptr;
  decltype(&::noecho) noecho = nullptr;
  decltype(&::nonl) nonl = nullptr;
  decltype(&::keypad) keypad = nullptr;
  decltype(&::meta) meta = nullptr;
  decltype(&::intrflush) intrflush = nullptr;
  decltype(&::leaveok) leaveok = nullptr;
  decltype(&::clearok) clearok = nullptr;
  decltype(&::has_colors) has_colors = nullptr;
  decltype(&::start_color) start_color = nullptr;
  decltype(&::init_pair) init_pair = nullptr;
  decltype(&::assume_default_colors) assume_default_colors = nullptr;
  decltype(&::setcchar) setcchar = nullptr;
  decltype(&::mvwadd_wch) mvwadd_wch = nullptr;
  decltype(&::getmaxy) getmaxy = nullptr;
  decltype(&::getmaxx) getmaxx = nullptr;
  decltype(&::clear) clear = nullptr;
  decltype(&::erase) erase = nullptr;
  decltype(&::refresh) refresh = nullptr;
  decltype(&::curs_set) curs_set = nullptr;
  decltype(&::wmove) wmove = nullptr;
  decltype(&::wtimeout) wtimeout = nullptr;
  decltype(&::wgetch) wgetch = nullptr;
  decltype(&::beep) beep = nullptr;
  decltype(&::def_prog_mode) def_prog_mode = nullptr;
  decltype(&::reset_prog_mode) reset_prog_mode = nullptr;
  decltype(&::reset_shell_mode) reset_shell_mode = nullptr;
  decltype(&::tigetstr) tigetstr = nullptr;
  // The library's variables: stdscr and curscr change with newterm and
  // set_term, COLORS and COLOR_PAIRS with start_color.
  WINDOW** stdscr_at = nullptr;
  WINDOW** curscr_at = nullptr;
  int* colors_at = nullptr;
  int* color_pairs_at = nullptr;

  WINDOW* stdscr() const { return *stdscr_at; }
  WINDOW* curscr() const { return *curscr_at; }
  int colors() const { return *colors_at; }
  int color_pairs() const { return *color_pairs_at; }

  ~CursesApi();
};

// Loads ncurses the first time it is called; nullptr, with the reason in
// why, when the library cannot be loaded.
const CursesApi* load_curses(std::string& why);
// Loads the named library file (not cached): tests name one that is absent.
std::shared_ptr<CursesApi> load_curses_from(const char* library, std::string& why);

// The line that says why the run goes on in plain lines when the library
// could not be loaded (why is what load_curses said), naming the package.
std::string curses_library_missing(const std::string& why);

}  // namespace profsnd
