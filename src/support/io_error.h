// The full-screen I/O warning shown when a file of the program cannot be
// written, with the operator's choice to abort the program.
#pragma once

#include <string_view>

#include "state/run.h"

namespace profsnd {

// The title of the warning's error line: 13 characters in capitals.
inline constexpr std::string_view kIoErrorTitle = "I/O ERROR    ";
// The action word of a failed write: the word and one blank.
inline constexpr std::string_view kWritingAction = "writing ";

// Nothing happens for status 0 (returns 0). Otherwise the warning is shown;
// returns 1 when the operator does not abort. On abort the configuration is
// saved with cleared_on_abort at 0 and the program stops with exit code 0.
int report_write_error(Run& run, std::string_view name, int status);

// The warning screen: "WARNING!" on rows 10 and 20, a beep after each row,
// the error line on row 12 (the code, the action, the name and the
// system's reason), and the abort question. True when the operator
// chose to abort.
bool show_io_error(Run& run, std::string_view name, std::string_view action, int status);

}  // namespace profsnd
