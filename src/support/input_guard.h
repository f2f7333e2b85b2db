// The report never replaces the cast it was made from: an output name that
// is one of the pass's input files (found without regard to case, or another
// name of the same file) is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "state/run.h"

namespace profsnd {

// Whether two names, resolved as the program finds files, are the same
// existing file.
bool names_same_file(std::string_view a, std::string_view b);

// The input file of the pass (Run::input_files) that a report written to
// output would replace; nullopt when it replaces none.
std::optional<std::string> input_replaced_by(const Run& run, std::string_view output);

// Says that the report would replace the input file.
void report_input_replaced(Run& run, std::string_view input);

}  // namespace profsnd
