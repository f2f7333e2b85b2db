#include "platform/os/break_keys.h"

#include <sys/resource.h>

#include <csignal>
#include <initializer_list>

namespace profsnd {

namespace {

extern "C" void quit_without_core(int sig) {
  struct rlimit none = {0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void ignore_break() {
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);
}

void end_on_termination_signals() {
  // A parent may have left them ignored (nohup, a script's trap).
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
  std::signal(SIGQUIT, quit_without_core);
}

// A write to a closed pipe, or past the file-size limit, comes back as an
// error code instead of ending the program.
void trap_critical_errors() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace profsnd
