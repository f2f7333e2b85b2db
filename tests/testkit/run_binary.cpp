#include "testkit/run_binary.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

BinaryResult run_profsnd(const std::vector<std::string>& args, const std::string& input,
                         const std::string& folder, const std::map<std::string, std::string>& env,
                         int timeout_seconds) {
  char tmpl[] = "/tmp/profsnd-run-XXXXXX";
  std::string tmp = ::mkdtemp(tmpl);
  std::string in = tmp + "/in", out = tmp + "/out", err = tmp + "/err";
  { std::ofstream(in, std::ios::binary) << input; }
  BinaryResult result;
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    int fi = ::open(in.c_str(), O_RDONLY);
    int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fi, 0);
    ::dup2(fo, 1);
    ::dup2(fe, 2);
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    if (!env.count("TERM")) ::setenv("TERM", "dumb", 1);
    ::alarm(static_cast<unsigned>(timeout_seconds));
    std::vector<char*> argv;
    std::string bin = PROFSND_BINARY;
    argv.push_back(bin.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(bin.c_str(), argv.data());
    ::_exit(127);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  result.exit_code = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  result.output = slurp(out);
  result.errors = slurp(err);
  std::remove(in.c_str());
  std::remove(out.c_str());
  std::remove(err.c_str());
  ::rmdir(tmp.c_str());
  return result;
}

}  // namespace profsnd::testing
