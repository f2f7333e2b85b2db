#include "control/setting_values.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "control/limits_dialog.h"
#include "picture/cast_picture.h"
#include "profile/header_checks.h"
#include "runtime/fixed_text.h"

namespace profsnd {

namespace {

constexpr std::size_t kRowWidth = 8;

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool printable_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

std::optional<bool> read_switch(std::string_view text) {
  std::string word = upper_cased(std::string(text));
  for (const char* yes : {"YES", "1", "TRUE", "ON"})
    if (word == yes) return true;
  for (const char* no : {"NO", "0", "FALSE", "OFF"})
    if (word == no) return false;
  return std::nullopt;
}

std::string read_digits(std::string_view text, std::size_t min_digits, std::size_t max_digits,
                        std::string& out) {
  if (!all_digits(text) || text.size() < min_digits || text.size() > max_digits) {
    if (min_digits == max_digits) return "not " + std::to_string(min_digits) + " digits";
    return "not " + std::to_string(min_digits) + " to " + std::to_string(max_digits) + " digits";
  }
  out = std::string(text);
  return {};
}

// A whole number from 0 to largest, written in digits alone.
std::optional<long> read_whole_number(std::string_view text, long largest) {
  if (!all_digits(text) || text.size() > std::to_string(largest).size()) return std::nullopt;
  const long value = std::stol(std::string(text));
  if (value > largest) return std::nullopt;
  return value;
}

std::string not_a_whole_number(long largest) {
  return "not a whole number from 0 to " + std::to_string(largest);
}

std::string read_code(std::string_view text, std::uint16_t& code) {
  const auto value = read_whole_number(text, 65535);
  if (!value) return not_a_whole_number(65535);
  code = static_cast<std::uint16_t>(*value);
  return {};
}

int limit_index(std::string_view name) {
  for (int i = 0; i < 10; ++i)
    if (kLimitNames[static_cast<std::size_t>(i)].setting == name) return i;
  return -1;
}

}  // namespace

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
  float v = 0.0f;
  std::string wrong = read_limit_value(text, v);
  if (!wrong.empty()) return wrong;
  if (!usable_tolerance(v)) return "not greater than 0 and at most 4.0";
  value = v;
  return {};
}

std::string read_call_sign(std::string_view text, std::string& call_sign) {
  if (text.empty()) return "no call sign";
  if (text.size() > CallSign::size()) return "longer than the 9 characters of the report's call sign";
  if (!printable_ascii(text) || text.find(' ') != std::string_view::npos)
    return "not letters and digits without blanks";
  call_sign = upper_cased(std::string(text));
  return {};
}

std::string read_position(std::string_view text, std::string& position) {
  const std::string upper = upper_cased(std::string(text));
  if (!parse_typed_position(upper)) return "not a position (dd mm.mm N ddd mm.mm E)";
  position = upper;
  return {};
}

std::string apply_setting(RunSettings& settings, std::string_view name, std::string_view value,
                          bool names_file) {
  if (int i = limit_index(name); i >= 0) return read_limit_value(value, settings.limits[i]);
  if (name == "temp-tolerance" || name == "salt-tolerance") {
    float v = 0.0f;
    std::string wrong = read_tolerance_value(value, v);
    if (wrong.empty()) (name == "temp-tolerance" ? settings.temp_tolerance : settings.salt_tolerance) = v;
    return wrong;
  }
  if (!names_file) return "unknown limit (" + limit_names_list() + ")";
  BufrSettings& bufr = settings.bufr;
  if (name == "call-sign") return read_call_sign(value, settings.call_sign);
  if (name == "bufr") {
    auto on = read_switch(value);
    if (!on) return "not yes or no";
    settings.write_bufr = *on;
    return {};
  }
  if (name == "bufr-centre") return read_code(value, bufr.centre);
  if (name == "bufr-sub-centre") return read_code(value, bufr.sub_centre);
  if (name == "wmo-platform-id") {
    // The message holds the identifier in 23 bits.
    constexpr long kLargestPlatform = 8388606;
    if (!read_whole_number(value, kLargestPlatform)) return not_a_whole_number(kLargestPlatform);
    bufr.wmo_platform_id = std::string(value);
    return {};
  }
  if (name == "picture") return read_picture_name(value, settings.picture);
  if (name == "plot-scales") {
    if (value != "separate" && value != "shared") return "not separate or shared";
    settings.plot_shared_scale = value == "shared";
    return {};
  }
  if (name == "imo-number") return read_digits(value, 7, 7, bufr.imo_number);
  if (name == "ship-name") {
    if (value.empty() || value.size() > 32 || !printable_ascii(value))
      return "not 1 to 32 printable ASCII characters";
    bufr.ship_name = std::string(value);
    return {};
  }
  return "unknown setting";
}

std::string read_picture_name(std::string_view text, std::string& picture) {
  if (!picture_format_of(text)) return "not a .png, .svg or .pdf file name";
  picture = std::string(text);
  return {};
}

std::string limit_names_list() {
  std::string list;
  for (const LimitName& n : kLimitNames) list += std::string(n.setting) + ", ";
  return list + "temp-tolerance, salt-tolerance";
}

}  // namespace profsnd
