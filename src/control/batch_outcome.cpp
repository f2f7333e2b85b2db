#include "control/batch_outcome.h"

#include <algorithm>
#include <cstdio>

#include "control/command_line.h"

namespace profsnd {

namespace {

// Word 0 is the program's name, so argument A exists only from two words on. The mode word is no
// input and gives "-" like a missing or empty argument.
std::string input_of(const Run& run) {
  if (run.arguments.size() < 2) return "-";
  const std::string& a = run.arguments[1];
  if (a.empty() || std::string_view(a).substr(0, kModeWord.size()) == kModeWord) return "-";
  return a;
}

// A stop's message as a reason: without its error marker and full stop.
std::string reason_from(std::string text) {
  // A text of blanks alone finds no first character and is erased whole.
  const auto first = text.find_first_not_of(' ');
  text.erase(0, first == std::string::npos ? text.size() : first);
  // The longer marker comes first, since taking off "*** " alone would leave "ERROR " in the
  // reason. " *** ERROR No data." becomes "No data".
  for (std::string_view marker : {"*** ERROR ", "*** "})
    if (text.rfind(marker, 0) == 0) text.erase(0, marker.size());
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string depth_text(float depth) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(depth));
  return text;
}

// "; warning: TEXT" for each warning of the pass.
std::string warnings_of(const Run& run) {
  std::string text;
  for (const std::string& w : run.warnings) text += "; warning: " + reason_from(w);
  return text;
}

}  // namespace

std::string batch_outcome_line(const Run& run, const std::optional<std::string>& stop_message) {
  const std::string head = "profsnd: " + input_of(run) + ": ";
  const StationHeader& h = run.header;
  // The last pass wrote its report; a product asked for beside it may still
  // have failed (the run then ends with 1).
  if (!run.products.empty() && run.products.front().written) {
    std::string line = head + run.products.front().kind + " " + run.products.front().name;
    for (std::size_t i = 1; i < run.products.size(); ++i)
      if (run.products[i].written) line += " and " + run.products[i].kind + " " + run.products[i].name;
    float top = run.profile.depth(h.point_level[1]), bottom = top;
    for (int i = 2; i <= h.point_count; ++i) {
      const float d = run.profile.depth(h.point_level[static_cast<std::size_t>(i)]);
      top = std::min(top, d);
      bottom = std::max(bottom, d);
    }
    // The encoder may merge points that share a whole metre, down to one.
    line += ", " + std::to_string(h.point_count) + (h.point_count == 1 ? " level " : " levels ") +
            depth_text(top) + "-" + depth_text(bottom) + " m";
    if (!run.quality_summary.empty()) line += "; quality: " + run.quality_summary;
    for (std::size_t i = 1; i < run.products.size(); ++i)
      if (!run.products[i].written) line += "; no " + run.products[i].kind + ": " + run.products[i].reason;
      else if (!run.products[i].remark.empty()) line += "; " + run.products[i].remark;
    return line + warnings_of(run);
  }
  std::string reason = run.refusal_reason;
  if (reason.empty() && stop_message) reason = reason_from(*stop_message);
  if (reason.empty()) reason = "nothing said why";
  return head + "no report: " + reason + warnings_of(run);
}

}  // namespace profsnd
