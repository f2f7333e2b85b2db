/*
 * Starts the binary under test as a child process and gives tests its output and exit code.
 * run_profsnd passes everything through files in a temporary folder and returns when the child has
 * ended; ProfsndProcess keeps pipes open, so a test can write, read and signal during the run.
 * Both children end in exec_profsnd, and both parents turn the wait status into a number with
 * exit_code_of. In ProfsndProcess, exit_code_ below 0 means not yet reaped, and a descriptor of -1
 * means closed or not opened.
 */
#include "testkit/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace profsnd::testing {

#ifndef PROFSND_BINARY
#define PROFSND_BINARY "profsnd"
#endif

namespace {
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
}  // namespace

namespace {

// In the child: the folder, the environment and the time limit of a run,
// then profsnd itself.
[[noreturn]] void exec_profsnd(const std::vector<std::string>& args, const std::string& folder,
                               const std::map<std::string, std::string>& env, int timeout_seconds) {
  if (::chdir(folder.c_str()) != 0) ::_exit(126);
  for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
  // A TERM inherited from the test's own terminal is replaced unless env names one. The alarm set
  // next stays pending across execv, so an overlong run gets SIGALRM.
  if (!env.count("TERM")) ::setenv("TERM", "dumb", 1);
  ::alarm(static_cast<unsigned>(timeout_seconds));
  std::vector<char*> argv;
  // execv does not search PATH and comes after the chdir, so a relative path here is resolved
  // against folder.
  std::string bin = PROFSND_BINARY;
  argv.push_back(bin.data());
  // execv wants writable char pointers; copy is complete before they are taken, so they stay
  // valid.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(bin.c_str(), argv.data());
  ::_exit(127);
}

// An exit with 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137.
int exit_code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

BinaryResult run_profsnd(const std::vector<std::string>& args, const std::string& input,
                         const std::string& folder, const std::map<std::string, std::string>& env,
                         int timeout_seconds) {
  char tmpl[] = "/tmp/profsnd-run-XXXXXX";
  std::string tmp = ::mkdtemp(tmpl);
  // With files instead of pipes the child can write any amount while the parent only waits.
  std::string in = tmp + "/in", out = tmp + "/out", err = tmp + "/err";
  { std::ofstream(in, std::ios::binary) << input; }
  BinaryResult result;
  pid_t pid = ::fork();
  if (pid == 0) {
    int fi = ::open(in.c_str(), O_RDONLY);
    int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fi, 0);
    ::dup2(fo, 1);
    ::dup2(fe, 2);
    exec_profsnd(args, folder, env, timeout_seconds);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  result.exit_code = exit_code_of(st);
  result.output = slurp(out);
  result.errors = slurp(err);
  std::remove(in.c_str());
  std::remove(out.c_str());
  std::remove(err.c_str());
  ::rmdir(tmp.c_str());
  return result;
}

ProfsndProcess::ProfsndProcess(const std::vector<std::string>& args, const std::string& folder,
                               const Options& options) {
  int in[2], out[2];
  if (::pipe(in) != 0) return;
  if (::pipe(out) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    // The dup2 copies stay open. If the child kept in[1], it would never see the end of its own
    // input.
    for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
    if (options.file_size_limit >= 0) {
      struct rlimit limit;
      ::getrlimit(RLIMIT_FSIZE, &limit);
      // Only the soft limit changes; the hard one is passed back as read.
      limit.rlim_cur = static_cast<rlim_t>(options.file_size_limit);
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    exec_profsnd(args, folder, options.env, options.timeout_seconds);
  }
  ::close(in[0]);
  ::close(out[1]);
  input_ = in[1];
  output_fd_ = out[0];
  // The run may end before it has read all it was sent.
  std::signal(SIGPIPE, SIG_IGN);
}

ProfsndProcess::~ProfsndProcess() {
  // Killing first matters: wait() reads until the output closes, which a running child could
  // delay.
  if (pid_ > 0 && exit_code_ < 0) {
    ::kill(pid_, SIGKILL);
    wait();
  }
  if (input_ >= 0) ::close(input_);
  if (output_fd_ >= 0) ::close(output_fd_);
}

void ProfsndProcess::send(std::string_view text) {
  while (!text.empty() && input_ >= 0) {
    ssize_t n = ::write(input_, text.data(), text.size());
    // A failed write, as after the child has gone, drops the rest of the text without an error.
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool ProfsndProcess::read_some(int timeout_ms) {
  if (output_fd_ < 0) return false;
  struct pollfd p = {output_fd_, POLLIN, 0};
  // A closed pipe also wakes poll; read then returns 0 and the descriptor is retired, while a
  // timeout leaves it open for another try.
  if (::poll(&p, 1, timeout_ms) <= 0) return false;
  char buf[4096];
  ssize_t n = ::read(output_fd_, buf, sizeof buf);
  if (n <= 0) {
    ::close(output_fd_);
    output_fd_ = -1;
    return false;
  }
  output_.append(buf, static_cast<std::size_t>(n));
  return true;
}

bool ProfsndProcess::wait_for(std::string_view text, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The whole output so far is searched, so text split over two reads is found, and text from
  // before the call counts too.
  while (output_.find(text) == std::string::npos) {
    // All reads share one deadline: with 20000 ms, output arriving after 5000 leaves 15000 for the
    // next read.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) return output_.find(text) != std::string::npos;
  }
  return true;
}

void ProfsndProcess::signal(int sig) {
  // Once reaped, the process id may belong to another process, so nothing is sent.
  if (pid_ > 0 && exit_code_ < 0) ::kill(pid_, sig);
}

int ProfsndProcess::wait() {
  if (pid_ <= 0) return -1;
  if (exit_code_ >= 0) return exit_code_;
  // Closing the input gives the child end of file, which a program reading to the end needs before
  // it can finish.
  if (input_ >= 0) {
    ::close(input_);
    input_ = -1;
  }
  // Output is drained before waitpid, since a child blocked on a full pipe would never end. The 60
  // seconds apply to each silence, not to the whole run.
  while (read_some(60000)) {
  }
  int st = 0;
  ::waitpid(pid_, &st, 0);
  exit_code_ = exit_code_of(st);
  return exit_code_;
}

std::string outcome_line(const std::string& errors) {
  if (errors.empty() || errors.back() != '\n') return "(no line end): " + errors;
  // The search starts before the final newline. For "a\nbc\n" it finds 1 and substr(2, 2) gives
  // "bc"; with a single line, npos + 1 wraps to 0 and the length is still right.
  const auto start = errors.rfind('\n', errors.size() - 2);
  return errors.substr(start == std::string::npos ? 0 : start + 1, errors.size() - 1 - (start + 1));
}

std::vector<std::string> batch_words(std::vector<std::string> options, const std::string& cast,
                                     const std::string& report) {
  options.insert(options.begin(), "--batch");
  for (const std::string& word : {cast, std::string("M"), std::string("N"), std::string("CALL"), report})
    options.push_back(word);
  return options;
}

}  // namespace profsnd::testing
