/*
 * Updates the line buffer and the refusal reason that a Run shares.
 */
#include "state/run.h"

namespace profsnd {

LineRead read_data_line(Run& run) {
  std::string line;
  LineRead r = run.data_file.read_line(line, LineBuffer::size());
  // Any result but ok leaves the buffer blank, never a stale line.
  run.line_buffer.assign(r == LineRead::ok ? std::string_view(line) : std::string_view());
  return r;
}

void note_refusal(Run& run, std::string_view reason) {
  if (run.refusal_reason.empty()) run.refusal_reason = std::string(reason);
}

}  // namespace profsnd
