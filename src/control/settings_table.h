// The one table of the run's settings. Each row is one setting: its name
// (in the settings files and in --show-settings), its option, its
// environment variable, how its value is checked, its default and its help.
// The command line, the settings files, the environment, --help,
// --show-settings and the dialog's defaults all come from these rows.
//
// A new setting is one row in kSettingRows (settings_table.cpp) and the
// field of RunSettings it fills, whose initial value is the row's default
// (a test holds the two together); the man page gets a line for it (a test
// holds that too).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "state/run_settings.h"

namespace profsnd {

// How a row's text is read and checked.
enum class SettingType {
  limit,       // a number as the dialog's row reads it (at most 8 characters)
  tolerance,   // a limit that is more than 0 and at most 4.0
  yes_no,      // yes/no, on/off, true/false, 1/0
  whole,       // a whole number from minimum to maximum (digits only)
  digits,      // exactly `maximum` digits
  call_sign,   // the one call-sign rule (3 to 9 letters and digits)
  position,    // as the typed-position question takes it
  printable,   // 1 to `maximum` printable ASCII characters
  picture,     // a .png, .svg or .pdf file name (%s for the report's name)
  text,        // any text that is not empty
  choice,      // one of the words of `choices`, separated by '|'; into a
               // bool: two words, the second true
  test_list,   // names of quality tests separated by commas, or "none"
};

// Where a row's value lives in RunSettings; exactly one pointer is set, of
// the kind its type reads into (limit and tolerance: number; yes_no: on;
// whole: code when the field is a number, else text; choice: text, or on
// for a choice of two; the others: text).
struct SettingSlot {
  float* number = nullptr;
  bool* on = nullptr;
  std::uint16_t* code = nullptr;
  std::string* text = nullptr;
};

struct SettingRow {
  std::string_view name;         // the settings-file name
  std::string_view option;       // the long option without "--"; "" for none
  std::string_view environment;  // the environment variable; "" for none
  SettingType type;
  long minimum = 0, maximum = 0;  // whole: the range; printable, digits: the length
  std::string_view choices;       // choice: the words, '|' between them
  std::string_view default_text;  // the default as a file would write it; "" for none
  SettingSlot (*slot)(RunSettings&);
  std::string_view help;          // one line for --help and the man page
  bool in_file = true;            // false: an option alone (a value of one run)
  bool dialog_limit = false;      // taken by --limit NAME=VALUE
};

std::span<const SettingRow> setting_rows();
const SettingRow* find_setting_row(std::string_view name);

// Reads, checks and stores one row's value. Empty when taken; else what is
// wrong with it.
std::string apply_setting_row(const SettingRow& row, std::string_view text, RunSettings& settings);

// A row's value as text (what --show-settings prints; "" when none).
std::string setting_text(const SettingRow& row, const RunSettings& settings);

// The settings every row's default gives.
RunSettings default_run_settings();

// The names --limit takes, for its help and its refusal.
std::string limit_names_list();

}  // namespace profsnd
