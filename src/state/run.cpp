/*
 * Fills the run's line buffer from its data file and keeps and looks up what a pass left behind.
 */
#include "state/run.h"

namespace profsnd {

LineRead read_data_line(Run& run) {
  std::string line;
  LineRead r = run.data_file.read_line(line, LineBuffer::size());
  // Any result but ok blanks the buffer, so the previous line cannot be taken for a new one.
  run.line_buffer.assign(r == LineRead::ok ? std::string_view(line) : std::string_view());
  return r;
}

void note_refusal(Run& run, std::string_view reason) {
  if (run.refusal_reason.empty()) run.refusal_reason = std::string(reason);
}

const ProductOutcome* product_outcome(const Run& run, std::string_view kind) {
  for (const ProductOutcome& p : run.products)
    if (p.kind == kind) return &p;
  return nullptr;
}

std::string written_report(const Run& run) {
  const ProductOutcome* report = product_outcome(run, "report");
  return report && report->written ? report->name : std::string();
}

}  // namespace profsnd
