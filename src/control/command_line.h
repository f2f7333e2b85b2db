// The command line: the help text, the positional arguments A to G with
// their conversions, the transmission-system word, and the questions asked
// for settings that the command line leaves out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "state/run.h"

namespace profsnd {

// The word by which the transmission system starts the program (the first
// five characters of argument A, exact capitals).
inline constexpr std::string_view kModeWord = "OBSN4";

// Counts the words, then writes the help text (no arguments) or takes
// argument A: the transmission-system word, or the input name.
void read_command_line(Run& run);

// The nine lines of the help text and ten empty lines.
void write_help_text(Console& console);

// True when argument n (A = 1 ... G = 7) is taken from the command line.
// The tolerances F and G are used only until the operator asks to change
// tolerances and limits (argument_count is then -1).
bool has_argument(const Run& run, int n);
// Argument n as typed, whole.
std::string fetch_argument(Run& run, int n);

// A tolerance argument: its first five characters as a field of width 5
// with three implied decimals (1 gives 0.001, .1 gives 0.1). A text that is
// not a number stops the program.
float tolerance_argument(std::string_view text);
// The same conversion; nothing when the text is not a number.
std::optional<float> read_tolerance_argument(std::string_view text);

// Depth units (B: M or D) and salinity accuracy (C: Y or N), in any case and
// upper-cased, for fixed-column inputs only; anything else is refused (a
// batch run stops with exit code 2; the console asks again).
void complete_fixed_settings(Run& run);
// Call sign (D, else the settings' call sign, else the question) unless it
// is the marker, output name (E) unless set.
void complete_call_sign_and_output(Run& run);
// The call sign by the one rule (3 to 9 letters and digits, upper-cased):
// argument D, else the settings' call sign, else the question; a D or an
// answer that breaks the rule is refused with the rule (a batch run stops
// with exit code 2; the console asks again). Empty: the no-call-sign marker.
void complete_call_sign(Run& run);
// The output question (ENTER alone: the name is made from the cast's date).
void ask_output_name(Run& run);

}  // namespace profsnd
