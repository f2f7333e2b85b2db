#include "platform/console/stream_console.h"

#include <poll.h>
#include <unistd.h>

namespace profsnd {

namespace {
bool input_buffered(std::FILE* f) {
#ifdef __GLIBC__
  return f->_IO_read_ptr < f->_IO_read_end;
#else
  (void)f;
  return false;
#endif
}
}  // namespace

void StreamConsole::text(std::string_view s) {
  std::fwrite(s.data(), 1, s.size(), out_);
  for (char c : s) column_ = (c == '\n') ? 1 : column_ + 1;
}

void StreamConsole::put_text(std::string_view s) { text(s); }

void StreamConsole::end_line() {
  std::fputc('\n', out_);
  column_ = 1;
}

void StreamConsole::return_to_line_start() {
  if (column_ != 1) std::fputc('\r', out_);
  column_ = 1;
}

void StreamConsole::end_open_line() {
  if (column_ != 1) end_line();
  line_open = false;
}

void StreamConsole::new_page() {
  if (column_ != 1) end_line();
}

// A stream has no screen positions: direct writes are written where the
// output stands, and positioning only ends an open line when it moves away.
void StreamConsole::write_at(int, int, std::string_view s, int, int) { text(s); }
void StreamConsole::write(std::string_view s, int, int) { text(s); }
void StreamConsole::write_plain(std::string_view s) { text(s); }
void StreamConsole::new_line() { end_line(); }
void StreamConsole::clear(int, int) {
  if (column_ != 1) end_line();
}
void StreamConsole::clear_again() { clear(0, 0); }
void StreamConsole::set_cursor(int, int) {}
void StreamConsole::get_cursor(int& row, int& column) {
  row = 1;
  column = column_;
}

int StreamConsole::get_byte() {
  if (peeked_ != -2) {
    int b = peeked_;
    peeked_ = -2;
    return b;
  }
  return std::fgetc(in_);
}

bool StreamConsole::key_waiting() {
  if (has_pushed()) return true;
  // Whoever drives the program through a pipe answers what it has seen.
  std::fflush(out_);
  if (peeked_ != -2) return peeked_ != EOF;
  // Only bytes already buffered or ready on the descriptor count as waiting,
  // so a poll loop never blocks. Bytes that an earlier read brought into the
  // stream's buffer are no longer on the descriptor: a line of several keys
  // typed into a pipe would otherwise wait there until more input came.
  int fd = fileno(in_);
  if (fd >= 0 && !input_buffered(in_)) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
  }
  peeked_ = std::fgetc(in_);
  return peeked_ != EOF;
}

std::optional<Key> StreamConsole::read_key() {
  if (auto k = take_pushed()) return k;
  std::fflush(out_);
  int b = get_byte();
  if (b == EOF) return std::nullopt;
  if (b == '\n') return Key{keys::kEnter, 0};
  if (b == '\r') {
    int n = get_byte();
    if (n != '\n' && n != EOF) peeked_ = n;
    return Key{keys::kEnter, 0};
  }
  if (b == 0) {
    int scan = get_byte();
    if (scan == EOF) return std::nullopt;
    return Key{scan, keys::kExtended};
  }
  return Key{b, 0};
}

std::optional<std::string> StreamConsole::read_line(int max_chars) {
  std::fflush(out_);
  std::string line;
  bool any = false;
  for (;;) {
    int b = get_byte();
    if (b == EOF) {
      if (!any) {
        if (column_ != 1) end_line();
        return std::nullopt;
      }
      break;
    }
    any = true;
    if (b == '\n') break;
    if (b == '\r') {
      int n = get_byte();
      if (n != '\n' && n != EOF) peeked_ = n;
      break;
    }
    // An answer holds text only, as on the screen: an extended key (NUL and
    // its scan code) and the other control bytes never reach a report.
    if (b == 0) {
      get_byte();
      continue;
    }
    if (b < 32 || b == 127) continue;
    if (static_cast<int>(line.size()) < max_chars) line.push_back(static_cast<char>(b));
  }
  end_open_line();
  return line;
}

}  // namespace profsnd
