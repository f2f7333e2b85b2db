// Runs the real profsnd binary for end-to-end tests: arguments, the text fed
// to standard input, the folder to run in; gives back standard output and
// the exit code.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace profsnd::testing {

struct BinaryResult {
  int exit_code = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// env: extra environment settings (name -> value) for the run.
BinaryResult run_profsnd(const std::vector<std::string>& args, const std::string& input,
                         const std::string& folder,
                         const std::map<std::string, std::string>& env = {},
                         int timeout_seconds = 60);

}  // namespace profsnd::testing
