#include "platform/os/system_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace profsnd {

DateTime SystemClock::now_gmt() {
  std::time_t t = std::time(nullptr);
  std::tm g{};
  gmtime_r(&t, &g);
  return DateTime{g.tm_year + 1900, g.tm_mon + 1, g.tm_mday, g.tm_hour, g.tm_min, g.tm_sec};
}

void SystemClock::delay_ms(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void BellSpeaker::sound_on(int frequency_hz) {
  on_ = false;
  divisor_ = 0;
  if (frequency_hz <= 18) return;
  divisor_ = 1193181 / frequency_hz;
  on_ = true;
  console_.bell();
}

namespace {

bool is_executable_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool on_path(const std::string& name, std::string_view dirs) {
  for (;;) {
    std::size_t end = dirs.find(':');
    std::string_view dir = dirs.substr(0, end);
    std::string candidate(dir.empty() ? std::string_view(".") : dir);
    candidate.push_back('/');
    candidate.append(name);
    if (is_executable_file(candidate)) return true;
    if (end == std::string_view::npos) return false;
    dirs.remove_prefix(end + 1);
  }
}

// The programs started from here get the ordinary signal handling back:
// the break keys, broken pipes and the file-size limit are ignored only by
// this program.
void default_signals() {
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGTERM, SIGHUP, SIGTSTP}) std::signal(sig, SIG_DFL);
}

constexpr const char* kPrinterShell = "/bin/sh";

}  // namespace

ConfiguredPrinter::ConfiguredPrinter(std::string target, std::string_view search_path)
    : target_(std::move(target)) {
  if (target_.empty()) return;
  struct stat st;
  if (target_[0] == '|') {
    target_.erase(0, target_.find_first_not_of(" |"));
    if (target_.find_first_not_of(' ') == std::string::npos) target_.clear();
    is_command_ = !target_.empty();
  } else if (::stat(target_.c_str(), &st) == 0) {
    is_command_ = false;
  } else if (target_.find(' ') != std::string::npos) {
    is_command_ = true;
  } else {
    is_command_ = target_.find('/') == std::string::npos && on_path(target_, search_path.empty() ? "/usr/bin:/bin" : search_path);
  }
}

ConfiguredPrinter::~ConfiguredPrinter() { end_job(); }

bool ConfiguredPrinter::open_target() {
  if (fd_ >= 0) return true;
  if (!configured() || failed_) return false;
  if (!is_command_) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd_ < 0) failed_ = true;
    return fd_ >= 0;
  }
  int p[2];
  if (::pipe(p) != 0) {
    failed_ = true;
    return false;
  }
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(p[0]);
    ::close(p[1]);
    failed_ = true;
    return false;
  }
  if (pid == 0) {
    // The spool command's own messages would write over the screen.
    ::dup2(p[0], STDIN_FILENO);
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    ::close(p[0]);
    ::close(p[1]);
    default_signals();
    ::execl(kPrinterShell, kPrinterShell, "-c", target_.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(p[0]);
  ::fcntl(p[1], F_SETFD, FD_CLOEXEC);
  fd_ = p[1];
  child_ = pid;
  return true;
}

int ConfiguredPrinter::status() {
  if (!configured() || failed_) return -1;
  if (fd_ >= 0) return 0;
  if (is_command_) return is_executable_file(kPrinterShell) ? 0 : -1;
  // A device or file that exists must open for writing now (a printer
  // device that is switched off or missing does not); a new file needs a
  // folder it can be made in.
  struct stat st;
  if (::stat(target_.c_str(), &st) == 0) {
    int fd = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    ::close(fd);
    return 0;
  }
  std::size_t slash = target_.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash);
  return ::access(folder.c_str(), W_OK) == 0 ? 0 : -1;
}

void ConfiguredPrinter::put_char(std::uint8_t byte) {
  if (!open_target()) return;
  // A device that is busy is waited for rather than losing the byte, but a
  // printer that takes nothing for half a minute has gone away: the rest of
  // the job is dropped instead of hanging the program.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    ssize_t n = ::write(fd_, &byte, 1);
    if (n == 1) return;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    failed_ = true;
    return;
  }
}

void ConfiguredPrinter::end_job() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (child_ > 0) {
    int st = 0;
    while (::waitpid(child_, &st, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
  }
  failed_ = false;
}

std::string SystemShell::shell_path(const std::string& user_shell) {
  if (!user_shell.empty() && is_executable_file(user_shell)) return user_shell;
  if (is_executable_file("/bin/sh")) return "/bin/sh";
  return "";
}

int SystemShell::run_command(std::string_view command) {
  std::string text(command.substr(0, kCommandLength));
  std::string sh = shell_path(user_shell_);
  if (sh.empty()) return 10;
  // The shell reports through this pipe when it could not be started.
  int report[2];
  if (::pipe(report) != 0) return errno;
  ::fcntl(report[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(report[1], F_SETFD, FD_CLOEXEC);
  std::fflush(stdout);
  console_.suspend();
  pid_t pid = ::fork();
  if (pid < 0) {
    int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    console_.resume();
    return err;
  }
  if (pid == 0) {
    ::close(report[0]);
    default_signals();
    ::execl(sh.c_str(), sh.c_str(), "-c", text.c_str(), static_cast<char*>(nullptr));
    int err = errno;
    ssize_t ignored = ::write(report[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  int err = 0;
  ssize_t n;
  while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  if (n != static_cast<ssize_t>(sizeof err)) err = 0;
  ::close(report[0]);
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  console_.resume();
  return err;
}

}  // namespace profsnd
