#include "control/input_type.h"

namespace profsnd {

InputType input_type_of(std::string_view name) {
  auto ends = [&](std::string_view tail) {
    return name.size() >= tail.size() && name.substr(name.size() - tail.size()) == tail;
  };
  if (ends("EDF")) return InputType::sippican;
  if (ends("DAT") || ends("CSV")) return InputType::tsk;
  // Only the file's own name can have an extension: a dot in a folder's
  // name ("../casts/SHIP1", "cruise.2024/SHIP1") leaves a pair a pair.
  const std::size_t slash = name.find_last_of("/\\");
  const std::string_view own = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (own.find('.') == std::string_view::npos) return InputType::seabird;
  if (ends("CTD") || ends("XBT")) return InputType::tsk;
  if (ends("CNV")) return InputType::seabird_cnv;
  return InputType::fixed;
}

}  // namespace profsnd
