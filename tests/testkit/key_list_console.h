// A console with a screen for tests: output goes into the screen model as on
// the terminal, keys come from a list. When the list is empty a read calls
// `idle` (a test clock moving time on) until a key comes or `idle` is unset
// or gives up; then it reports the end of input.
#pragma once

#include <deque>
#include <functional>
#include <string_view>

#include "platform/console/screen_console.h"

namespace profsnd::testing {

class KeyListConsole : public ScreenConsole {
 public:
  void type(std::string_view text) {
    for (char c : text)
      keys.push_back(Key{c == '\n' ? keys::kEnter : static_cast<unsigned char>(c), 0});
  }
  bool key_waiting() override { return has_pushed() || !keys.empty(); }
  std::optional<Key> read_key() override {
    if (auto k = take_pushed()) return k;
    while (keys.empty()) {
      if (!idle || !idle()) return std::nullopt;
    }
    Key k = keys.front();
    keys.pop_front();
    return k;
  }
  void bell() override { ++bells; }
  void suspend() override { ++suspends; }
  void resume() override { ++resumes; }

  std::deque<Key> keys;
  // Returns false to give up waiting.
  std::function<bool()> idle;
  int bells = 0, suspends = 0, resumes = 0;
};

}  // namespace profsnd::testing
