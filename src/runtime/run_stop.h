// Ending the run from deep inside: the fatal run-time stop (a conversion or
// end-of-file error where the program has no handling of its own) and the
// operator's abort. Both unwind to main, which restores the terminal, shows
// the message and exits with the code.
#pragma once

#include <string>
#include <string_view>

namespace profsnd {

struct RunStop {
  int exit_code;
  std::string message;
};

// Stops the run with a message naming the error; the exit code is never 0.
[[noreturn]] void fatal_stop(std::string_view message);
[[noreturn]] void stop_program(int exit_code, std::string_view message);

}  // namespace profsnd
