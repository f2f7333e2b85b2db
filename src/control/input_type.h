// The input type, decided from the upper-cased input name.
#pragma once

#include <string_view>

namespace profsnd {

enum class InputType { sippican, tsk, seabird, fixed };

// Tested on the last three characters of the name, not on its extension; a
// name without any "." is a Sea-Bird pair.
InputType input_type_of(std::string_view name);

}  // namespace profsnd
