#include "platform/break_keys.h"

#include <csignal>

namespace profsnd {

void ignore_break() {
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);
}

// A write to a closed pipe, or past the file-size limit, comes back as an
// error code instead of ending the program.
void trap_critical_errors() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace profsnd
