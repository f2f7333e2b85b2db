// Runs the real profsnd binary for end-to-end tests: arguments, the text fed
// to standard input, the folder to run in; gives back standard output and
// the exit code.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace profsnd::testing {

struct BinaryResult {
  int exit_code = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// The last line of a run's standard error without its end: the batch
// outcome line.
std::string outcome_line(const std::string& errors);

// The words of a batch run of a fixed-column cast in metres without accurate
// salinity, the call sign CALL and the report file: options first.
std::vector<std::string> batch_words(std::vector<std::string> options, const std::string& cast,
                                     const std::string& report);

// env: extra environment settings (name -> value) for the run.
BinaryResult run_profsnd(const std::vector<std::string>& args, const std::string& input,
                         const std::string& folder,
                         const std::map<std::string, std::string>& env = {},
                         int timeout_seconds = 60);

// A profsnd run driven step by step: its standard input is written by the
// test, its standard output and error are read as they come, and signals
// can be sent at any moment. Killed and reaped at the end if still running.
class ProfsndProcess {
 public:
  struct Options {
    std::map<std::string, std::string> env;
    long file_size_limit = -1;  // bytes (ulimit -f); -1 leaves the limit as it is
    int timeout_seconds = 60;
  };

  ProfsndProcess(const std::vector<std::string>& args, const std::string& folder,
                 const Options& options);
  ProfsndProcess(const std::vector<std::string>& args, const std::string& folder)
      : ProfsndProcess(args, folder, Options{}) {}
  ~ProfsndProcess();
  ProfsndProcess(const ProfsndProcess&) = delete;
  ProfsndProcess& operator=(const ProfsndProcess&) = delete;

  void send(std::string_view text);
  // Reads output until it holds text; false when the run ended first or
  // timeout_ms passed.
  bool wait_for(std::string_view text, int timeout_ms = 20000);
  void signal(int sig);
  // Waits for the end: the exit code, or 128 + the signal that ended it.
  int wait();
  const std::string& output() const { return output_; }

 private:
  bool read_some(int timeout_ms);

  pid_t pid_ = -1;
  int input_ = -1, output_fd_ = -1;
  std::string output_;
  int exit_code_ = -1;
};

}  // namespace profsnd::testing
