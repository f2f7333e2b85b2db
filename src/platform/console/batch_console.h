// The batch console: output as the stream console writes it, and every
// question answered as the operator would answer it with ENTER alone or N.
// Nothing is read from standard input, so a pause never waits and never
// runs a command, and a script's stray lines are never taken as answers.
#pragma once

#include <cstdio>

#include "platform/console/stream_console.h"

namespace profsnd {

class BatchConsole : public StreamConsole {
 public:
  explicit BatchConsole(std::FILE* out) : StreamConsole(nullptr, out) {}

  bool answers_by_default() const override { return true; }

  // No keystroke is ever waiting: a loop that empties the keyboard ends.
  bool key_waiting() override { return has_pushed(); }
  // N and Enter by turns: a yes/no question gets N confirmed, a wait for
  // Enter gets it at the latest on the second key.
  std::optional<Key> read_key() override;
  // ENTER alone.
  std::optional<std::string> read_line(int max_chars) override;

 private:
  bool enter_next_ = false;
};

}  // namespace profsnd
