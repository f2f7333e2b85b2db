#include "platform/terminal_console.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <unistd.h>

#include "platform/cp437.h"
#include "platform/unicode_text.h"
#include "platform/key_map.h"

// Last, and as functions: the curses macros (clear, erase, move...) would
// otherwise rewrite the console's own operations.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace profsnd {

namespace {

// Wait for the rest of an escape sequence this long before a lone Esc byte
// counts as the Esc key.
constexpr int kSequenceWaitMs = 40;
// How often a blocked key read looks at signals and terminal size.
constexpr int kPollMs = 100;

volatile std::sig_atomic_t g_signal = 0;
TerminalConsole* g_active = nullptr;

extern "C" void note_signal(int sig) { g_signal = sig; }

// The terminal must come back even when the program leaves by exit() or an
// uncaught exception.
void restore_at_exit() {
  if (g_active) g_active->shutdown();
}
std::terminate_handler g_previous_terminate = nullptr;
void restore_on_terminate() {
  if (g_active && !isendwin()) endwin();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

void install_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = note_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a blocked read comes back to look at the flag
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  std::atexit(restore_at_exit);
  g_previous_terminate = std::set_terminate(restore_on_terminate);
}

// The PC palette order (blue before red) in curses colour numbers.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short pc_colour(int c, bool bright_colours) {
  short base = kCursesColour[c & 7];
  return static_cast<short>((bright_colours && (c & 8)) ? base + 8 : base);
}

}  // namespace

bool terminal_wanted(std::string_view term) {
  if (term.empty() || term == "dumb") return false;
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

TerminalConsole::~TerminalConsole() { shutdown(); }

bool TerminalConsole::start() {
  if (active_) return true;
  // Only the character type: numbers keep their C layout.
  std::setlocale(LC_CTYPE, "");
  unicode_ = MB_CUR_MAX > 1;
  std::fflush(stdout);
  term_ = newterm(nullptr, stdout, stdin);
  if (!term_) return false;
  set_term(term_);
  raw();  // Ctrl-C, Ctrl-\ and Ctrl-Z arrive as bytes and do nothing
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // escape sequences are read by the key map
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);

  colours_ = Colours::none;
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 257) {
      colours_ = Colours::sixteen;
      for (int bg = 0; bg < 16; ++bg)
        for (int fg = 0; fg < 16; ++fg)
          init_pair(static_cast<short>(1 + bg * 16 + fg), pc_colour(fg, true), pc_colour(bg, true));
    } else if (COLOR_PAIRS >= 64) {
      // Pair 0 cannot be set: white on black is made pair 0 by numbering
      // the foregrounds backwards.
      colours_ = Colours::eight;
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg) {
          int n = bg * 8 + (7 - fg);
          if (n != 0) init_pair(static_cast<short>(n), pc_colour(fg, false), pc_colour(bg, false));
        }
    }
  }
  active_ = true;
  g_active = this;
  install_handlers();
  screen.mark_all_changed();
  drawn_height_ = drawn_width_ = 0;
  draw();
  return true;
}

void TerminalConsole::draw_row(int row) {
  for (int column = 1; column <= kColumns; ++column) {
    const Cell& cell = screen.cell(row, column);
    int fg = cell.attribute & 15, bg = (cell.attribute >> 4) & 15;
    attr_t attrs = A_NORMAL;
    short pair = 0;
    switch (colours_) {
      case Colours::sixteen:
        pair = static_cast<short>(1 + bg * 16 + fg);
        break;
      case Colours::eight:
        pair = static_cast<short>((bg & 7) * 8 + (7 - (fg & 7)));
        if (fg & 8) attrs |= A_BOLD;
        break;
      case Colours::none:
        if ((bg & 7) > (fg & 7)) attrs |= A_REVERSE;
        if (fg & 8) attrs |= A_BOLD;
        break;
    }
    wchar_t text[2] = {L' ', 0};
    char32_t ch = cp437_to_unicode(cell.ch);
    if (ch == 0) ch = (cell.ch == 0) ? U' ' : U'?';
    if (ch >= 0x80 && !unicode_) ch = U'?';
    text[0] = static_cast<wchar_t>(ch);
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    // The bottom right cell reports an error (the cursor cannot go past it)
    // but is drawn.
    mvwadd_wch(stdscr, row - 1, column - 1, &cc);
  }
}

void TerminalConsole::draw_too_small(int height, int width) {
  ::erase();
  std::string lines[] = {
      "This terminal has " + std::to_string(width) + " x " + std::to_string(height) +
          " characters;",
      "profsnd needs at least 80 x 25.",
      "Please make the window larger,",
      "or start profsnd with --plain for plain lines.",
  };
  for (int i = 0; i < 4 && i < height; ++i) mvwaddnstr(stdscr, i, 0, lines[i].c_str(), width);
  curs_set(0);
  ::refresh();
}

void TerminalConsole::draw() {
  if (!active_ || suspended_) return;
  int height = 0, width = 0;
  getmaxyx(stdscr, height, width);
  bool resized = height != drawn_height_ || width != drawn_width_;
  drawn_height_ = height;
  drawn_width_ = width;
  if (height < kRows || width < kColumns) {
    if (resized || !drawn_small_) draw_too_small(height, width);
    drawn_small_ = true;
    return;
  }
  if (resized || drawn_small_) {
    ::clear();
    screen.mark_all_changed();
    drawn_small_ = false;
    drawn_cursor_ = ~0u;
  }
  if (!video_on()) {
    if (!drawn_blank_) {
      ::erase();
      curs_set(0);
      ::refresh();
      drawn_blank_ = true;
    }
    return;
  }
  if (drawn_blank_) {
    drawn_blank_ = false;
    screen.mark_all_changed();
    drawn_cursor_ = ~0u;
  }
  bool any = false;
  for (int row = 1; row <= kRows; ++row)
    if (screen.row_changed(row)) {
      draw_row(row);
      any = true;
    }
  screen.mark_drawn();
  if (!any && drawn_cursor_ == screen.cursor_changes()) return;
  drawn_cursor_ = screen.cursor_changes();
  curs_set(screen.cursor_visible() ? 1 : 0);
  wmove(stdscr, screen.cursor_row() - 1, screen.cursor_column() - 1);
  ::refresh();
}

void TerminalConsole::check_signal() {
  int sig = g_signal;
  if (sig == 0) return;
  // The terminal is handed back before the signal takes its ordinary course.
  leave_curses(false);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
  std::_Exit(128 + sig);
}

void TerminalConsole::decode_pending() {
  while (!pending_.empty()) {
    KeyScan s = scan_key(pending_);
    if (s.result == KeyScanResult::incomplete) {
      wtimeout(stdscr, kSequenceWaitMs);
      int ch = wgetch(stdscr);
      if (ch != ERR && ch != KEY_RESIZE) {
        pending_.push_back(static_cast<char>(ch));
        continue;
      }
      s = scan_key_final(pending_);
    }
    if (s.result == KeyScanResult::key) keys_.push_back(s.key);
    pending_.erase(0, s.length);
  }
}

void TerminalConsole::pump(int timeout_ms) {
  check_signal();
  if (!active_) return;
  draw();
  wtimeout(stdscr, timeout_ms);
  int ch = wgetch(stdscr);
  while (ch != ERR) {
    if (ch != KEY_RESIZE) pending_.push_back(static_cast<char>(ch));
    wtimeout(stdscr, 0);
    ch = wgetch(stdscr);
  }
  decode_pending();
  check_signal();
  draw();
}

bool TerminalConsole::key_waiting() {
  if (has_pushed() || !keys_.empty()) return true;
  pump(0);
  return !keys_.empty();
}

std::optional<Key> TerminalConsole::read_key() {
  if (auto k = take_pushed()) return k;
  if (!active_) return std::nullopt;
  while (keys_.empty()) {
    pump(kPollMs);
    if (!active_) return std::nullopt;
  }
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

void TerminalConsole::bell() {
  if (active_ && !suspended_) ::beep();
}

void TerminalConsole::suspend() {
  if (!active_ || suspended_) return;
  draw();
  def_prog_mode();
  endwin();
  suspended_ = true;
}

void TerminalConsole::resume() {
  if (!active_ || !suspended_) return;
  // A SIGTERM or SIGHUP that came while the command ran ends the program
  // now, not after the operator's ENTER.
  check_signal();
  // The command's output stays on the terminal until the operator has read
  // it, as terminal programs do.
  std::fputs("\nPress ENTER to return", stdout);
  std::fflush(stdout);
  for (;;) {
    char c = 0;
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) {
      check_signal();
      continue;
    }
    if (n <= 0 || c == '\n' || c == '\r') break;
  }
  suspended_ = false;
  reset_prog_mode();
  clearok(curscr, TRUE);
  screen.mark_all_changed();
  drawn_cursor_ = ~0u;
  drawn_height_ = drawn_width_ = 0;
  draw();
}

void TerminalConsole::leave_curses(bool keep_text) {
  if (!active_) return;
  if (suspended_) {
    suspended_ = false;
  } else {
    draw();
  }
  // Terminals with an alternate screen take the picture away at endwin.
  const char* alternate = tigetstr(const_cast<char*>("smcup"));
  bool picture_goes = alternate && alternate != reinterpret_cast<char*>(-1) && *alternate;
  if (!isendwin()) {
    if (!picture_goes) wmove(stdscr, kRows - 1, 0);
    ::refresh();
    endwin();
  }
  active_ = false;
  if (g_active == this) g_active = nullptr;
  if (keep_text && picture_goes && video_on()) {
    int last = kRows;
    while (last > 0 && screen.row_text(last).find_first_not_of(' ') == std::string::npos) --last;
    std::string out;
    for (int row = 1; row <= last; ++row) {
      std::string text = screen.row_text(row);
      text.erase(text.find_last_not_of(' ') + 1);
      for (char c : text) {
        char32_t ch = cp437_to_unicode(static_cast<unsigned char>(c));
        if (ch == 0) ch = U' ';
        if (ch >= 0x80 && !unicode_) ch = U'?';
        append_utf8(out, ch);
      }
      out.push_back('\n');
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
  } else if (keep_text) {
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
  if (term_) {
    delscreen(term_);
    term_ = nullptr;
  }
}

void TerminalConsole::shutdown() { leave_curses(true); }

}  // namespace profsnd
