/*
 * Provides the clock, bell, printer and shell services through POSIX calls and C streams. A
 * printer target is classified once, in the constructor. File targets are opened, appended to and
 * closed for each byte, while bytes for a command gather in pending_ until finish_job pipes them
 * to a single process. The destructor sends what is left. A shell command runs in a forked child
 * between suspend and resume of the console, while the parent waits.
 */
#include "platform/system_services.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace profsnd {

DateTime SystemClock::now_gmt() {
  std::time_t t = std::time(nullptr);
  std::tm g{};
  gmtime_r(&t, &g);
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  return DateTime{g.tm_year + 1900, g.tm_mon + 1, g.tm_mday, g.tm_hour, g.tm_min, g.tm_sec};
}

void SystemClock::delay_ms(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void BellSpeaker::sound_on(int frequency_hz) {
  on_ = false;
  if (frequency_hz <= 18) return;
  on_ = true;
  console_.bell();
}

namespace {
bool looks_like_command(const std::string& t) {
  if (!t.empty() && t[0] == '|') return true;
  if (t.find(' ') != std::string::npos && t[0] != '/') return true;
  // A bare program name found on PATH (for example "lp") is a spool command.
  if (t.find('/') == std::string::npos) {
    struct stat st;
    if (::stat(t.c_str(), &st) == 0) return false;
    return true;
  }
  return false;
}
}  // namespace

ConfiguredPrinter::ConfiguredPrinter(std::string target) : target_(std::move(target)) {
  is_command_ = configured() && looks_like_command(target_);
  // The bar is removed only after the classification, which depends on it: "|lp" is run as "lp".
  if (!target_.empty() && target_[0] == '|') target_ = target_.substr(1);
}

ConfiguredPrinter::~ConfiguredPrinter() { finish_job(); }

int ConfiguredPrinter::status() {
  if (!configured()) return -1;
  if (is_command_) return 0;
  // A device or file can take bytes when it can be opened for appending.
  std::FILE* f = std::fopen(target_.c_str(), "ab");
  if (!f) return -1;
  std::fclose(f);
  return 0;
}

void ConfiguredPrinter::put_char(std::uint8_t byte) {
  if (!configured()) return;
  if (is_command_) {
    pending_.push_back(static_cast<char>(byte));
    return;
  }
  if (std::FILE* f = std::fopen(target_.c_str(), "ab")) {
    std::fputc(byte, f);
    std::fclose(f);
  }
}

void ConfiguredPrinter::finish_job() {
  // With nothing pending no process is started, so the destructor adds no empty job after an
  // explicit finish_job.
  if (!is_command_ || pending_.empty()) return;
  if (std::FILE* p = ::popen(target_.c_str(), "w")) {
    std::fwrite(pending_.data(), 1, pending_.size(), p);
    ::pclose(p);
  }
  pending_.clear();
}

int SystemShell::run_command(std::string_view command) {
  std::string text(command.substr(0, 76));
  const char* shell = std::getenv("SHELL");
  std::string sh = (shell && *shell) ? shell : "/bin/sh";
  // Checked before suspend, so this return leaves the screen untouched.
  if (::access(sh.c_str(), X_OK) != 0) return 10;
  std::fflush(stdout);
  console_.suspend();
  pid_t pid = ::fork();
  if (pid < 0) {
    console_.resume();
    return errno;
  }
  if (pid == 0) {
    ::execl(sh.c_str(), sh.c_str(), "-c", text.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int st = 0;
  // A signal can interrupt the wait, which is then repeated. The command's exit status in st is
  // not passed on.
  while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  console_.resume();
  return 0;
}

}  // namespace profsnd
