/*
 * Picks the input type by the first rule that matches, so the EDF, DAT and CSV tests must stay
 * before the test for a dot, and the others after it.
 */
#include "control/input_type.h"

namespace profsnd {

InputType input_type_of(std::string_view name) {
  auto ends = [&](std::string_view tail) {
    return name.size() >= tail.size() && name.substr(name.size() - tail.size()) == tail;
  };
  if (ends("EDF")) return InputType::sippican;
  if (ends("DAT") || ends("CSV")) return InputType::tsk;
  if (name.find('.') == std::string_view::npos) return InputType::seabird;
  if (ends("CTD") || ends("XBT")) return InputType::tsk;
  if (ends("CNV")) return InputType::seabird_cnv;
  return InputType::fixed;
}

}  // namespace profsnd
