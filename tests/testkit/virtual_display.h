// An Xvfb server of a test's own for the window tests, and the small shell
// helpers they use. Tests skip where Xvfb or its tools are missing.
#pragma once

#include <sys/types.h>

#include <string>

namespace profsnd::testing {

bool have_program(const char* name);
// Standard output of a shell command, trailing blanks and newlines removed.
std::string shell_output(const std::string& command);

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  ~VirtualDisplay() { stop(); }

  // Starts Xvfb on a free display number (800x600x24); false when none
  // could be started.
  bool start();
  void stop();
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  pid_t pid_ = -1;
};

}  // namespace profsnd::testing
