#include "testkit/scripted_console.h"

#include <cstdlib>

namespace profsnd {
namespace detail {

ScriptFiles::ScriptFiles(const std::string& input) : input_copy(input) {
  // fmemopen cannot open an empty buffer for reading on every libc; keep one
  // byte and read zero of it.
  if (input_copy.empty()) {
    in = std::fopen("/dev/null", "r");
  } else {
    in = fmemopen(input_copy.data(), input_copy.size(), "r");
  }
  out = open_memstream(&out_buf, &out_size);
}

ScriptFiles::~ScriptFiles() {
  if (in) std::fclose(in);
  if (out) std::fclose(out);
  std::free(out_buf);
}

}  // namespace detail

ScriptedConsole::ScriptedConsole(const std::string& input)
    : detail::ScriptFiles(input), StreamConsole(in, out) {}

std::string ScriptedConsole::transcript() {
  std::fflush(out);
  return std::string(out_buf, out_size);
}

}  // namespace profsnd
