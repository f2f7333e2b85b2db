#include "platform/console/terminal_console.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/console/cp437.h"
#include "platform/console/unicode_text.h"
#include "platform/console/key_map.h"
#include "platform/libraries/curses_library.h"

namespace profsnd {

namespace {

// Wait for the rest of an escape sequence this long before a lone Esc byte
// counts as the Esc key.
constexpr int kSequenceWaitMs = 40;
// How often a blocked key read looks at signals and terminal size.
constexpr int kPollMs = 100;

volatile std::sig_atomic_t g_signal = 0;
TerminalConsole* g_active = nullptr;
// The library of the active console, for the ways out that have no console.
const CursesApi* g_curses = nullptr;

extern "C" void note_signal(int sig) { g_signal = sig; }

// The terminal must come back even when the program leaves by exit() or an
// uncaught exception.
void restore_at_exit() {
  if (g_active) g_active->shutdown();
}
std::terminate_handler g_previous_terminate = nullptr;
void restore_on_terminate() {
  if (g_active && !g_curses->isendwin()) g_curses->endwin();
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

std::string too_small_for_the_screen(int rows, int columns) {
  if (rows >= Console::kRows && columns >= Console::kColumns) return {};
  return "profsnd: the terminal is " + std::to_string(columns) + " x " + std::to_string(rows) +
         ", the full screen needs " + std::to_string(Console::kColumns) + " x " +
         std::to_string(Console::kRows) + ": plain lines.";
}

std::string terminal_too_small() {
  struct winsize size;
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return {};
  return too_small_for_the_screen(size.ws_row, size.ws_col);
}

TerminalConsole::~TerminalConsole() { shutdown(); }

bool TerminalConsole::start(std::string& why) {
  if (active_) return true;
  std::string reason;
  curses_ = load_ ? load_(reason) : load_curses(reason);
  if (!curses_) {
    why = curses_library_missing(reason);
    return false;
  }
  const CursesApi& c = *curses_;
  // Only the character type: numbers keep their C layout.
  std::setlocale(LC_CTYPE, "");
  unicode_ = MB_CUR_MAX > 1;
  std::fflush(stdout);
  term_ = c.newterm(nullptr, stdout, stdin);
  if (!term_) return false;
  c.set_term(term_);
  c.raw();  // Ctrl-C, Ctrl-\ and Ctrl-Z arrive as bytes and do nothing
  c.noecho();
  c.nonl();
  c.keypad(c.stdscr(), FALSE);  // escape sequences are read by the key map
  c.meta(c.stdscr(), TRUE);
  c.intrflush(c.stdscr(), FALSE);
  c.leaveok(c.stdscr(), FALSE);

  colours_ = Colours::none;
  if (c.has_colors() && c.start_color() == OK) {
    if (c.colors() >= 16 && c.color_pairs() >= 257) {
      colours_ = Colours::sixteen;
      for (int bg = 0; bg < 16; ++bg)
        for (int fg = 0; fg < 16; ++fg)
          c.init_pair(static_cast<short>(1 + bg * 16 + fg), pc_colour(fg, true), pc_colour(bg, true));
    } else if (c.color_pairs() >= 64) {
      // Pair 0 cannot be set: white on black is made pair 0 by numbering
      // the foregrounds backwards.
      colours_ = Colours::eight;
      c.assume_default_colors(COLOR_WHITE, COLOR_BLACK);
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg) {
          int n = bg * 8 + (7 - fg);
          if (n != 0) c.init_pair(static_cast<short>(n), pc_colour(fg, false), pc_colour(bg, false));
        }
    }
  }
  active_ = true;
  g_active = this;
  g_curses = curses_;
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
    curses_->setcchar(&cc, text, attrs, pair, nullptr);
    // The bottom right cell reports an error (the cursor cannot go past it)
    // but is drawn.
    curses_->mvwadd_wch(curses_->stdscr(), row - 1, column - 1, &cc);
  }
}

void TerminalConsole::draw() {
  if (!active_ || suspended_ || lines_) return;
  const CursesApi& c = *curses_;
  const int height = c.getmaxy(c.stdscr()), width = c.getmaxx(c.stdscr());
  bool resized = height != drawn_height_ || width != drawn_width_;
  drawn_height_ = height;
  drawn_width_ = width;
  if (height < kRows || width < kColumns) {
    go_on_in_plain_lines(height, width);
    return;
  }
  if (resized) {
    c.clear();
    screen.mark_all_changed();
    drawn_cursor_ = ~0u;
  }
  if (!video_on()) {
    if (!drawn_blank_) {
      c.erase();
      c.curs_set(0);
      c.refresh();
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
  c.curs_set(screen.cursor_visible() ? 1 : 0);
  c.wmove(c.stdscr(), screen.cursor_row() - 1, screen.cursor_column() - 1);
  c.refresh();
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
      curses_->wtimeout(curses_->stdscr(), kSequenceWaitMs);
      int ch = curses_->wgetch(curses_->stdscr());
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
  const CursesApi& c = *curses_;
  c.wtimeout(c.stdscr(), timeout_ms);
  int ch = c.wgetch(c.stdscr());
  while (ch != ERR) {
    if (ch != KEY_RESIZE) pending_.push_back(static_cast<char>(ch));
    c.wtimeout(c.stdscr(), 0);
    ch = c.wgetch(c.stdscr());
  }
  decode_pending();
  check_signal();
  draw();
}

bool TerminalConsole::key_waiting() {
  if (has_pushed() || !keys_.empty()) return true;
  if (lines_) return lines_->key_waiting();
  pump(0);
  return !keys_.empty() || (lines_ && lines_->key_waiting());
}

std::optional<Key> TerminalConsole::read_key() {
  if (auto k = take_pushed()) return k;
  while (keys_.empty()) {
    // Keys typed before the terminal became too small come first.
    if (lines_) return lines_->read_key();
    if (!active_) return std::nullopt;
    pump(kPollMs);
  }
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

void TerminalConsole::bell() {
  if (active_ && !suspended_) curses_->beep();
}

void TerminalConsole::suspend() {
  if (!active_ || suspended_) return;
  draw();
  curses_->def_prog_mode();
  curses_->endwin();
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
  curses_->reset_prog_mode();
  curses_->clearok(curses_->curscr(), TRUE);
  screen.mark_all_changed();
  drawn_cursor_ = ~0u;
  drawn_height_ = drawn_width_ = 0;
  draw();
}

std::string TerminalConsole::screen_lines(int first) const {
  int last = kRows;
  auto blank = [&](int row) { return screen.row_text(row).find_first_not_of(' ') == std::string::npos; };
  while (last > 0 && blank(last)) --last;
  std::string out;
  for (int row = first; row <= last; ++row) {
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
  return out;
}

void TerminalConsole::go_on_in_plain_lines(int height, int width) {
  lines_ = std::make_unique<StreamConsole>(stdin, stdout);
  // Made smaller while a shell command ran: the terminal is back in the
  // program's modes but curses has not taken it again; the shell's modes
  // (echo, whole lines) are what plain lines are read in.
  if (curses_->isendwin()) curses_->reset_shell_mode();
  leave_curses(false);
  // Curses has let the terminal go: a termination needs nothing restored
  // and takes its ordinary course from here.
  for (int sig : {SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
  if (g_signal != 0) std::raise(g_signal);
  // The reason, then the screen as it was from its first line of text: its
  // last line is the question being asked, left open when the cursor stands
  // right after it, so that the answer is typed there.
  int first = 1;
  while (first < kRows && screen.row_text(first).find_first_not_of(' ') == std::string::npos) ++first;
  std::string out = too_small_for_the_screen(height, width) + "\n" + screen_lines(first);
  const std::string cursor_row = screen.row_text(screen.cursor_row());
  const bool prompt_open = out.size() > 1 && screen.cursor_column() > 1 &&
                           cursor_row.find_last_not_of(' ') + 2 == static_cast<std::size_t>(screen.cursor_column()) &&
                           screen_lines(screen.cursor_row() + 1).empty();
  if (prompt_open) out.pop_back();
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

void TerminalConsole::leave_curses(bool keep_text) {
  if (!active_) return;
  if (suspended_) {
    suspended_ = false;
  } else {
    draw();
  }
  // Terminals with an alternate screen take the picture away at endwin.
  const CursesApi& c = *curses_;
  const char* alternate = c.tigetstr(const_cast<char*>("smcup"));
  bool picture_goes = alternate && alternate != reinterpret_cast<char*>(-1) && *alternate;
  if (!c.isendwin()) {
    if (!picture_goes) c.wmove(c.stdscr(), kRows - 1, 0);
    c.refresh();
    c.endwin();
  }
  active_ = false;
  if (g_active == this) {
    g_active = nullptr;
    g_curses = nullptr;
  }
  if (keep_text && picture_goes && video_on()) {
    const std::string out = screen_lines(1);
    std::fwrite(out.data(), 1, out.size(), stdout);
  } else if (keep_text) {
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
  if (term_) {
    c.delscreen(term_);
    term_ = nullptr;
  }
}

void TerminalConsole::shutdown() { leave_curses(true); }

// Plain lines once the terminal has become too small; the screen otherwise.
void TerminalConsole::put_text(std::string_view text) {
  lines_ ? lines_->put_text(text) : ScreenConsole::put_text(text);
}
void TerminalConsole::end_line() { lines_ ? lines_->end_line() : ScreenConsole::end_line(); }
void TerminalConsole::return_to_line_start() {
  lines_ ? lines_->return_to_line_start() : ScreenConsole::return_to_line_start();
}
void TerminalConsole::new_page() { lines_ ? lines_->new_page() : ScreenConsole::new_page(); }
void TerminalConsole::write_at(int row, int column, std::string_view text, int foreground, int background) {
  lines_ ? lines_->write_at(row, column, text, foreground, background)
         : ScreenConsole::write_at(row, column, text, foreground, background);
}
void TerminalConsole::write(std::string_view text, int foreground, int background) {
  lines_ ? lines_->write(text, foreground, background) : ScreenConsole::write(text, foreground, background);
}
void TerminalConsole::write_plain(std::string_view text) {
  lines_ ? lines_->write_plain(text) : ScreenConsole::write_plain(text);
}
void TerminalConsole::new_line() { lines_ ? lines_->new_line() : ScreenConsole::new_line(); }
void TerminalConsole::clear(int foreground, int background) {
  lines_ ? lines_->clear(foreground, background) : ScreenConsole::clear(foreground, background);
}
void TerminalConsole::clear_again() { lines_ ? lines_->clear_again() : ScreenConsole::clear_again(); }
void TerminalConsole::set_cursor(int row, int column) {
  lines_ ? lines_->set_cursor(row, column) : ScreenConsole::set_cursor(row, column);
}
void TerminalConsole::get_cursor(int& row, int& column) {
  lines_ ? lines_->get_cursor(row, column) : ScreenConsole::get_cursor(row, column);
}
void TerminalConsole::set_page(int page) { lines_ ? lines_->set_page(page) : ScreenConsole::set_page(page); }
void TerminalConsole::hide_cursor() { lines_ ? lines_->hide_cursor() : ScreenConsole::hide_cursor(); }
void TerminalConsole::show_cursor() { lines_ ? lines_->show_cursor() : ScreenConsole::show_cursor(); }
void TerminalConsole::set_video(bool on) {
  if (!lines_) ScreenConsole::set_video(on);
}
std::optional<std::string> TerminalConsole::read_line(int max_chars) {
  return lines_ ? lines_->read_line(max_chars) : ScreenConsole::read_line(max_chars);
}

}  // namespace profsnd
