/*
 * Answers come from one alternating flag: pushed keys go out first and do not advance the N/Enter
 * turn.
 */
#include "platform/console/batch_console.h"

namespace profsnd {

std::optional<Key> BatchConsole::read_key() {
  if (auto k = take_pushed()) return k;
  const bool enter = enter_next_;
  enter_next_ = !enter_next_;
  return enter ? Key{keys::kEnter, 0} : Key{'N', 0};
}

std::optional<std::string> BatchConsole::read_line(int) {
  end_open_line();
  return std::string();
}

}  // namespace profsnd
