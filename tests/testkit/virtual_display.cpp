#include "testkit/virtual_display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace profsnd::testing {

bool have_program(const char* name) {
  std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::string shell_output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

namespace {

// The process id an X server's lock file holds (written as ten characters),
// or 0 when it cannot be read.
long lock_holder(const std::string& lock) {
  long pid = 0;
  if (FILE* f = std::fopen(lock.c_str(), "r")) {
    if (std::fscanf(f, "%ld", &pid) != 1) pid = 0;
    std::fclose(f);
  }
  return pid;
}

}  // namespace

bool VirtualDisplay::start() {
  // Test programs run side by side: each starts at its own number and skips
  // numbers in use; a server that lost the race for a number exits at once.
  for (int n = 90 + static_cast<int>(getpid() % 100); n < 300; ++n) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
    name_ = ":" + std::to_string(n);
    pid_ = fork();
    if (pid_ == 0) {
      std::freopen("/dev/null", "w", stderr);
      execlp("Xvfb", "Xvfb", name_.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    // The socket may be another test's server that took the number first:
    // the display is ours only when the lock file names our server.
    for (int i = 0; i < 100; ++i) {
      if (std::filesystem::exists(socket)) {
        if (lock_holder(lock) == pid_) return true;
        if (lock_holder(lock) > 0) break;  // lost the race for this number
      }
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stop();
  }
  return false;
}

void VirtualDisplay::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

}  // namespace profsnd::testing
