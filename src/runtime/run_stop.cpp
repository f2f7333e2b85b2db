/*
 * Ends a run by throwing RunStop; a fatal stop carries exit code 2.
 */
#include "runtime/run_stop.h"

namespace profsnd {

void fatal_stop(std::string_view message) { throw RunStop{2, std::string(message)}; }

void stop_program(int exit_code, std::string_view message) {
  throw RunStop{exit_code, std::string(message)};
}

}  // namespace profsnd
