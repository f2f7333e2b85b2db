// The input type, decided from the upper-cased input name.
#pragma once

#include <string_view>

namespace profsnd {

enum class InputType { sippican, tsk, seabird, seabird_cnv, fixed };

// Tested on the last three characters of the name, not on its extension; a
// name whose last part (after the last "/" or "\\") has no "." is a
// Sea-Bird pair. The endings of the files today's
// deck units write (CTD and XBT for TSK, CNV for one Sea-Bird file) count
// only in a name with a ".", so every pair name still reads as a pair.
InputType input_type_of(std::string_view name);

}  // namespace profsnd
