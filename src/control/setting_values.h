// The checks of the settings' values (options, settings files, the
// environment): each value checked as the place that uses it would check
// it, so that a value that is not valid is refused at start-up, never
// replaced by a default in the middle of a run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace profsnd {

// A limit, read as the dialog reads its row (a number in at most 8
// characters, blanks ignored). Empty when valid; else what is wrong.
std::string read_limit_value(std::string_view text, float& value);
// A tolerance: read as a limit, and more than 0 and at most 4.0.
std::string read_tolerance_value(std::string_view text, float& value);

// The one rule for a ship's call sign, wherever it comes from (argument D,
// the question, --call-sign, the call-sign setting): 3 to 9 letters and
// digits, the form of an ITU call sign, upper-cased.
inline constexpr std::string_view kCallSignRule = "3 to 9 letters and digits";
// The call sign upper-cased; nothing when the text breaks the rule.
std::optional<std::string> checked_call_sign(std::string_view text);
// The same as a setting's check: empty when valid, else what is wrong.
std::string read_call_sign(std::string_view text, std::string& call_sign);

// A picture's file name: a .png, .svg or .pdf file (%s may stand for the
// report's name); empty when valid, else what is wrong.
std::string read_picture_name(std::string_view text, std::string& picture);
// A position as the typed-position question takes it.
std::string read_position(std::string_view text, std::string& position);

// yes/no, on/off, true/false, 1/0 in any case.
std::optional<bool> read_switch(std::string_view text);

}  // namespace profsnd
