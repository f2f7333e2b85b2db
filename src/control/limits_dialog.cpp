#include "control/limits_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "control/command_line.h"
#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "runtime/fixed_text.h"
#include "runtime/run_stop.h"
#include "support/yes_no.h"

namespace profsnd {

namespace {

constexpr int kArgumentF = 6, kArgumentG = 7;

// The escalation of the point selection gives up above this tolerance, and
// a tolerance of 0 or less would never grow: neither can select points.
constexpr float kMaxTolerance = 4.0f;

std::string tolerance_error(std::string_view label, char argument_letter, std::string_view text) {
  return "*** ERROR " + std::string(label) + " (argument " + std::string(1, argument_letter) +
         ") must be greater than 0 and at most 4.0: " + std::string(text);
}

void refuse_tolerance(Run& run, std::string_view label, char argument_letter,
                      std::string_view text) {
  write_record(run.console(), " " + tolerance_error(label, argument_letter, text));
}

// One showing of a row and the operator's entry: the default kept (ENTER),
// the number entered, or nothing when the entry is not a number.
struct RowEntry {
  std::string text;
  std::optional<float> value;
};

RowEntry ask_row_once(Run& run, std::string_view label, float actual, float value) {
  Console& c = run.console();
  label = label.substr(0, std::min<std::size_t>(20, label.size()));
  const std::string row = " " + std::string(20 - label.size(), ' ') + std::string(label) + " " +
                          format_f(actual, 9, 2) + format_f(value, 8, 2) + "  ";
  write_prompt(c, row);
  // The end of the input stops the run here instead of asking forever.
  RowEntry entry{read_answer(c, 8), std::nullopt};
  // Tabs count as blanks here as they do inside the number, so an entry of
  // tabs alone keeps the default instead of reading as 0.
  if (entry.text.find_first_not_of(std::string_view(" \t\0", 3)) == std::string::npos) {
    entry.value = value;
    return entry;
  }
  entry.value = read_limit_entry(entry.text);
  return entry;
}

// A tolerance from its argument on the first pass, else its row: the
// tolerance of the last pass is shown as the actual value and the default
// offered again. An argument or entry that is not a usable tolerance is
// refused with a record naming the argument, and the row asked (again).
void settle_tolerance(Run& run, int argument, char argument_letter, std::string_view label,
                      float default_value, float& tolerance) {
  if (has_argument(run, argument)) {
    const std::string text = fetch_argument(run, argument);
    auto value = read_tolerance_argument(text);
    if (value && usable_tolerance(*value)) {
      tolerance = *value;
      // Without a point the field's three implied decimals apply (the
      // transmission system's scripts rely on it): say so, since
      // --limit and the rows read "1" as 1.0.
      if (text.find('.') == std::string::npos) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", static_cast<double>(*value));
        write_record(run.console(), " " + std::string(label) + " " + std::string(stripped_text(text)) + " read as " + shown);
      }
      return;
    }
    // A script's tolerance is never replaced by a default behind its back.
    if (run.console().answers_by_default()) {
      note_refusal(run, "argument " + std::string(1, argument_letter) + " is not a usable tolerance");
      stop_program(2, tolerance_error(label, argument_letter, text));
    }
    refuse_tolerance(run, label, argument_letter, text);
  }
  const float actual = tolerance;
  for (;;) {
    RowEntry entry = ask_row_once(run, label, actual, default_value);
    if (entry.value && usable_tolerance(*entry.value)) {
      tolerance = *entry.value;
      return;
    }
    refuse_tolerance(run, label, argument_letter, entry.text);
  }
}

}  // namespace

std::optional<float> read_limit_entry(std::string_view text) {
  // A number beyond the range of a real does not convert either.
  auto number = read_f_field(text, 0);
  if (number && std::fabs(*number) <= std::numeric_limits<float>::max())
    return static_cast<float>(*number);
  return std::nullopt;
}

bool usable_tolerance(float t) { return t > 0.0f && t <= kMaxTolerance; }  // false for NaN

void ask_limit(Run& run, std::string_view label, float actual, float& value) {
  for (;;) {
    RowEntry entry = ask_row_once(run, label, actual, value);
    if (entry.value) {
      value = *entry.value;
      return;
    }
  }
}

void run_limits_dialog(Run& run) {
  StationHeader& h = run.header;
  const RunSettings& s = run.settings;
  settle_tolerance(run, kArgumentF, 'F', "Temp tolerance", s.temp_tolerance, h.temp_tolerance);
  settle_tolerance(run, kArgumentG, 'G', "Salt tolerance", s.salt_tolerance, h.salt_tolerance);
  if (ask_yes_no(run, "Show entire trace")) {
    // Every limit pair with its minimum equal to its maximum: no test cuts.
    run.limits.value.fill(0.0f);
    return;
  }
  run.limits = s.limits;
  Console& c = run.console();
  write_record(c, " **** Set min=max to eliminate test.  ****");
  write_record(c, kLimitsHeader);
  for (int i = 0; i < 10; ++i) ask_limit(run, kLimitNames[i].row, run.actuals[i], run.limits[i]);
}

}  // namespace profsnd
