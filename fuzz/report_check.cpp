#include "report_check.h"

#include <string>

namespace profsnd::fuzzing {

namespace {

bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

const char* report_fault(std::string_view file, std::string_view call_sign) {
  if (file.empty() || file.back() != '\n') return "no line end";
  const std::string_view line = file.substr(0, file.size() - 1);
  if (line.find('\n') != std::string_view::npos) return "more than one line";
  std::string padded(call_sign);
  padded.resize(9, ' ');
  if (line.size() < 4 + 5 * 5 + 9 || line.substr(0, 4) != "KKXX") return "no KKXX";
  if (line.substr(line.size() - 9) != padded) return "call sign";
  const std::string_view groups = line.substr(4, line.size() - 4 - 9);
  if (groups.size() % 5 != 0) return "not whole groups";
  auto group = [&](std::size_t i) { return groups.substr(5 * i, 5); };
  if (!all_digits(group(0))) return "date group";
  if (!all_digits(group(1).substr(0, 4)) || group(1)[4] != '/') return "time group";
  if (!all_digits(group(2)) || std::string_view("1357").find(group(2)[0]) == std::string_view::npos)
    return "latitude group";
  if (!all_digits(group(3))) return "longitude group";
  if (group(4).substr(0, 4) != "8888" || group(4)[4] < '0' || group(4)[4] > '2') return "indicator group";
  const std::string_view kinds = group(4)[4] == '0' ? "23" : "234";
  const std::size_t levels = groups.size() / 5 - 5;
  if (levels == 0 || levels % kinds.size() != 0 || levels / kinds.size() > 25) return "level groups";
  for (std::size_t i = 0; i < levels; ++i) {
    const std::string_view g = group(5 + i);
    if (g[0] != kinds[i % kinds.size()] || !all_digits(g.substr(1))) return "level group";
  }
  return nullptr;
}

}  // namespace profsnd::fuzzing
