// ncurses loaded at run time: the library of the machine gives every
// function and variable of the table; an absent library, or one without
// them, is refused with the reason.
#include "platform/libraries/curses_library.h"

#include <gtest/gtest.h>

namespace profsnd {
namespace {

TEST(CursesLibrary, TheInstalledLibraryGivesTheWholeTable) {
  std::string why;
  const CursesApi* api = load_curses(why);
  ASSERT_NE(api, nullptr) << why;
  // tinfo's names come through the handle of the library that needs it.
  EXPECT_NE(api->tigetstr, nullptr);
  EXPECT_NE(api->stdscr_at, nullptr);
  EXPECT_NE(api->curscr_at, nullptr);
  // Before a terminal is taken, curses has no screen and no colours.
  EXPECT_EQ(api->stdscr(), nullptr);
  EXPECT_EQ(api->colors(), 0);
  EXPECT_EQ(load_curses(why), api) << "loaded once per run";
}

TEST(CursesLibrary, LibraryThatCannotBeUsedIsRefusedWithTheReason) {
  std::string why;
  EXPECT_EQ(load_curses_from("libncursesw-not-here.so.6", why), nullptr);
  EXPECT_NE(why.find("libncursesw-not-here.so.6"), std::string::npos) << why;
  // A library that loads but is no ncurses.
  why.clear();
  EXPECT_EQ(load_curses_from("libm.so.6", why), nullptr);
  EXPECT_NE(why.find("lacks a function"), std::string::npos) << why;
  EXPECT_EQ(curses_library_missing("no file"),
            "profsnd: the full screen needs the ncurses library (Debian package libncursesw6), "
            "which does not load (no file): plain lines.");
}

}  // namespace
}  // namespace profsnd
