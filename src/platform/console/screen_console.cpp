#include "platform/console/screen_console.h"

#include <algorithm>

namespace profsnd {

void ScreenConsole::set_video(bool on) {
  video_on_ = on;
  screen.mark_all_changed();
}

std::optional<std::string> ScreenConsole::read_line(int max_chars) {
  std::string line;
  for (;;) {
    std::optional<Key> key = read_key();
    if (!key) {
      if (line.empty()) return std::nullopt;
      break;
    }
    if (key->extended != 0) continue;
    if (key->code == keys::kEnter) break;
    if (key->code == keys::kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        screen.erase_back();
      }
      continue;
    }
    // Esc takes back the whole line typed so far.
    if (key->code == keys::kEsc) {
      for (; !line.empty(); line.pop_back()) screen.erase_back();
      continue;
    }
    if (key->code < 32 || key->code == 127 || key->code > 255) continue;
    // A name may be longer than any other answer (a path of the system's
    // length); the line typed never holds less than that.
    if (static_cast<int>(line.size()) >= std::max(kTypingLimit, max_chars)) continue;
    line.push_back(static_cast<char>(key->code));
    screen.put_text(line.substr(line.size() - 1));
  }
  // The operator's Enter ends the line the prompt left open.
  screen.end_line();
  line_open = false;
  if (static_cast<int>(line.size()) > max_chars) line.resize(max_chars < 0 ? 0 : max_chars);
  return line;
}

}  // namespace profsnd
