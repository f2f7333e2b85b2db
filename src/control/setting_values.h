// The settings a run can be given before it starts (options and the
// settings file): each value checked as the place that uses it would check
// it, so that a value that is not valid is refused at start-up, never
// replaced by a default in the middle of a run.
#pragma once

#include <string>
#include <string_view>

#include "state/run_settings.h"

namespace profsnd {

// A limit, read as the dialog reads its row (a number in at most 8
// characters, blanks ignored). Empty when valid; else what is wrong.
std::string read_limit_value(std::string_view text, float& value);
// A tolerance: read as a limit, and more than 0 and at most 4.0.
std::string read_tolerance_value(std::string_view text, float& value);

// Sets one named setting. names_file: the names of the settings file
// (call-sign, bufr and the BUFR settings too) rather than only the limits
// and tolerances that --limit takes. Empty when set; else what is wrong.
std::string apply_setting(RunSettings& settings, std::string_view name, std::string_view value,
                          bool names_file);

// The call sign as the report writes it (upper-cased, 1 to 9 characters
// without blanks); empty when valid, else what is wrong.
std::string read_call_sign(std::string_view text, std::string& call_sign);
// A picture's file name: a .png, .svg or .pdf file (%s may stand for the
// report's name); empty when valid, else what is wrong.
std::string read_picture_name(std::string_view text, std::string& picture);
// A position as the typed-position question takes it.
std::string read_position(std::string_view text, std::string& position);

// The names of the limits and tolerances, for the help text.
std::string limit_names_list();

}  // namespace profsnd
