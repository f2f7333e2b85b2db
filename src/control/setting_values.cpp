/*
 * Turns the text of a setting into its value, or into words that say why it is refused. The
 * readers that take an output argument write it only after every check has passed, so a refused
 * text leaves the earlier value in place. Limits, positions and picture names go through parsers
 * shared with other parts of the program.
 */
#include "control/setting_values.h"

#include <algorithm>

#include "control/limits_dialog.h"
#include "picture/cast_picture.h"
#include "profile/header_checks.h"
#include "runtime/fixed_text.h"

namespace profsnd {

namespace {
// The refusal text in read_limit_value spells out this 8, so the two must change together.
constexpr std::size_t kRowWidth = 8;

// Plain ranges keep the test to ASCII whatever the locale.
bool letter_or_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

// The whole word must match once upper-cased; "On" is true, while "y" or a word with a blank
// beside it gives nothing.
std::optional<bool> read_switch(std::string_view text) {
  std::string word = upper_cased(std::string(text));
  for (const char* yes : {"YES", "1", "TRUE", "ON"})
    if (word == yes) return true;
  for (const char* no : {"NO", "0", "FALSE", "OFF"})
    if (word == no) return false;
  return std::nullopt;
}

std::string read_limit_value(std::string_view text, float& value) {
  if (text.empty()) return "no value";
  if (text.size() > kRowWidth) return "longer than the 8 characters of the dialog's row";
  auto number = read_limit_entry(text);
  // All blank keeps the row's default in the dialog; here it gives nothing.
  if (!number || text.find_first_not_of(" \t") == std::string_view::npos) return "not a number";
  value = *number;
  return {};
}

std::string read_tolerance_value(std::string_view text, float& value) {
  // Read into a local first: "5" is a valid limit but no tolerance, and value must not change
  // then.
  float v = 0.0f;
  std::string wrong = read_limit_value(text, v);
  if (!wrong.empty()) return wrong;
  if (!usable_tolerance(v)) return "not greater than 0 and at most 4.0";
  value = v;
  return {};
}

std::optional<std::string> checked_call_sign(std::string_view text) {
  if (text.size() < 3 || text.size() > 9 || !std::all_of(text.begin(), text.end(), letter_or_digit))
    return std::nullopt;
  return upper_cased(std::string(text));
}

std::string read_call_sign(std::string_view text, std::string& call_sign) {
  auto checked = checked_call_sign(text);
  if (!checked) return "not a call sign (" + std::string(kCallSignRule) + ")";
  call_sign = *checked;
  return {};
}

std::string read_position(std::string_view text, std::string& position) {
  const std::string upper = upper_cased(std::string(text));
  if (std::string why = typed_position_fault(upper); !why.empty()) return why;
  if (!parse_typed_position(upper)) return "not a position (dd mm.mm N ddd mm.mm E)";
  position = upper;
  return {};
}

std::string read_picture_name(std::string_view text, std::string& picture) {
  if (!picture_format_of(text)) return "not a .png, .svg or .pdf file name";
  picture = std::string(text);
  return {};
}

}  // namespace profsnd
