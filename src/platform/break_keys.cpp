#include "platform/break_keys.h"

#include <csignal>

namespace profsnd {

void ignore_break() {
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);
}

// A write to a closed pipe or a full device comes back as an error code
// instead of ending the program.
void trap_critical_errors() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace profsnd
