// A console for tests: keys come from a script string (newline = Enter,
// "\x1b" = Esc, a NUL byte followed by a scan code = an extended key) and
// everything written is kept as a transcript, laid out as the stream console
// writes it.
#pragma once

#include <cstdio>
#include <string>

#include "platform/console/stream_console.h"

namespace profsnd {

namespace detail {
struct ScriptFiles {
  explicit ScriptFiles(const std::string& input);
  ~ScriptFiles();
  std::string input_copy;
  char* out_buf = nullptr;
  size_t out_size = 0;
  std::FILE* in = nullptr;
  std::FILE* out = nullptr;
};
}  // namespace detail

class ScriptedConsole : private detail::ScriptFiles, public StreamConsole {
 public:
  explicit ScriptedConsole(const std::string& input = "");
  // Everything written so far.
  std::string transcript();
};

}  // namespace profsnd
