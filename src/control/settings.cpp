/*
 * Fills the run's settings from the positional words of the command line and asks on the console
 * for those that were not given. start_up has to run first: it loads the configuration and sets
 * argument_count, by which the later steps choose between a word and a question. The count
 * includes the program's name, so word n is there once the count is at least n + 1. The limits
 * dialog comes after the data is read, since it shows the actual values beside the defaults.
 */
#include "control/settings.h"

#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "runtime/fixed_text.h"
#include "runtime/run_stop.h"
#include "support/config_file.h"
#include "support/yes_no.h"

namespace profsnd {

namespace {

// The index is not checked here; callers look at argument_count first.
const std::string& argument(Run& run, int n) { return run.arguments[static_cast<std::size_t>(n)]; }

void write_help(Console& c) {
  static const char* const kHelp[] = {
      " The command line form is: PROFILR A B C D E F G",
      " A = CTD Input path\\file name with extension",
      " B = Depth units Meters/Decibars (M/D)",
      " C = Is salinity accuracy less than 0.02  (Y/N)",
      " D = Ship call sign for OBSN 4. ENTER key alone for OBSN 3.",
      " E = TESAC output path\\file name with extension",
      " F = Temperature tolerance Degrees C",
      " G = Salinity tolerance o/oo",
      " Example: PROFSND A:INPUT.DAT M Y CALLSIGN C:\\OBSN4\\TESAC.DAT .1 .04",
  };
  for (const char* line : kHelp) write_record(c, line);
  for (int i = 0; i < 10; ++i) write_record(c, " ");
}

// Arguments F and G: the first five characters as a field of width 5 with
// three implied decimals.
float tolerance_argument(const std::string& text) {
  // A text without a decimal point has its last three digits taken as decimals, so 40 means 0.040,
  // while .04 keeps its own point. Characters past the fifth are dropped: 0.01234 is read as
  // 0.012.
  auto v = read_f_field(std::string_view(text).substr(0, std::min<std::size_t>(5, text.size())), 3);
  // The next line dereferences v, so this call must not return.
  if (!v) fatal_stop("Conversion error in the tolerance argument \"" + text + "\".");
  return static_cast<float>(*v);
}

// One row of the dialog; the value comes in holding the default.
void ask_limit(Run& run, std::string_view label, float actual, float& value) {
  Console& c = run.console();
  // The label is set flush right in 20 columns: "Temp tolerance" has 14 characters and gets 6
  // blanks in front. The min keeps the unsigned subtraction from wrapping on a longer label.
  std::string row = " " + std::string(20 - std::min<std::size_t>(20, label.size()), ' ') +
                    std::string(label.substr(0, 20)) + " " + format_f(actual, 9, 2) +
                    format_f(value, 8, 2) + "  ";
  // A blank entry keeps the default already in value. One that cannot be read as a number brings
  // the same row up again.
  for (;;) {
    write_prompt(c, row);
    std::string entry = read_answer(c, 8);
    if (trimmed_length(entry) == 0) return;
    if (auto v = read_f_field(entry, 0)) {
      value = static_cast<float>(*v);
      return;
    }
  }
}

}  // namespace

void start_up(Run& run) {
  run.header.status = static_cast<std::int16_t>(load_config(run));
  run.console().clear(7, 0);
  run.colours.foreground = 7;
  run.colours.normal_background = 0;
  // The configuration must be loaded by now. In this branch prompts get the same background as
  // other text; in the other they stand out.
  if (run.config.colour_flag() == 0 || run.config.display_code() == 0 || run.config.display_code() == 3) {
    run.colours.prompt_background = run.colours.normal_background;
  } else {
    run.colours.normal_background = 1;
    run.colours.prompt_background = 4;
  }
  run.argument_count = static_cast<int>(run.arguments.size());
  // Only the program's name was given, so the help is written and no input name is set.
  if (run.argument_count == 1) {
    write_help(run.console());
    return;
  }
  const std::string& a = argument(run, 1);
  // Only the first five characters count, in upper case. Setting both fields here makes
  // complete_call_sign_and_output pass over its two questions, and words D and E with them.
  if (a.substr(0, 5) == "OBSN4") {
    run.header.output_name = "TESAC.DAT";
    run.header.call_sign = kNoCallSign;
  } else {
    // A longer path is cut to its first 80 characters.
    run.header.input_name = std::string_view(a).substr(0, std::min<std::size_t>(80, a.size()));
  }
}

// Only the first character of a word or answer is kept, as typed: Meters gives M and m stays m. An
// empty one becomes a blank.
void complete_fixed_settings(Run& run) {
  Console& c = run.console();
  StationHeader& h = run.header;
  if (run.argument_count >= 3) {
    h.vertical_code = argument(run, 2).empty() ? ' ' : argument(run, 2)[0];
  } else {
    write_prompt(c, " Are depths in Meters or Decibars? (M/D) ");
    std::string s = read_answer(c, 1);
    h.vertical_code = s.empty() ? ' ' : s[0];
  }
  if (run.argument_count >= 4) {
    h.salinity_accurate = argument(run, 3).empty() ? ' ' : argument(run, 3)[0];
  } else {
    write_prompt(c, " Is situ salinity sensor accuracy less than 0.02 o/oo? (Y/N) ");
    std::string s = read_answer(c, 1);
    h.salinity_accurate = s.empty() ? ' ' : s[0];
  }
}

void complete_call_sign_and_output(Run& run) {
  Console& c = run.console();
  StationHeader& h = run.header;
  if (!(h.call_sign == kNoCallSign)) {
    if (run.argument_count >= 5) {
      h.call_sign = argument(run, 4);
    } else {
      write_record(c, " Hit ENTER for OBSN interface or enter ship call sign to make complete KKXX");
      write_record(c, " message.");
      std::string s = read_answer(c, 9);
      if (trimmed_length(s) == 0) h.call_sign = kNoCallSign;
      else h.call_sign = s;
    }
    // Applies to a call sign from the command line and to a typed one alike.
    upper_case(h.call_sign.data(), h.call_sign.size());
  }
  if (h.output_name.is_blank()) {
    if (run.argument_count >= 6) {
      h.output_name = argument(run, 5);
    } else {
      write_record(c, " Hit ENTER on following line to create output TESAC file name based on input");
      write_record(c, " data date, time & hour or enter output path\\file name");
      // A blank answer leaves the name blank, which stands for a name built from the input data.
      h.output_name = read_answer(c, 40);
    }
  }
}

void run_limits_dialog(Run& run) {
  StationHeader& h = run.header;
  if (run.argument_count >= 7 && run.argument_count != -1) {
    h.temp_tolerance = tolerance_argument(argument(run, 6));
  } else {
    // On entry the header field holds the actual value from the data. It is saved first, because
    // ask_limit expects the default in the field it fills.
    float actual = h.temp_tolerance;
    h.temp_tolerance = 0.01f;
    ask_limit(run, "Temp tolerance", actual, h.temp_tolerance);
  }
  if (run.argument_count >= 8 && run.argument_count != -1) {
    h.salt_tolerance = tolerance_argument(argument(run, 7));
  } else {
    float actual = h.salt_tolerance;
    h.salt_tolerance = 0.04f;
    ask_limit(run, "Salt tolerance", actual, h.salt_tolerance);
  }
  if (ask_yes_no(run, "Show entire trace")) {
    // Equal minimum and maximum switch a test off, so zeros throughout let the entire trace show.
    run.limits.value.fill(0.0f);
    return;
  }
  // Restores the defaults on each pass, so an earlier round's answers are not offered as defaults.
  run.limits.value = kDefaultLimits;
  Console& c = run.console();
  write_record(c, " **** Set min=max to eliminate test.  ****");
  write_record(c, " Limit                  Actual     Default (Enter value or ENTER for Default)");
  static const char* const kLabels[10] = {
      "Minimum depth",       "Maximum depth",       "Minimum temperature", "Maximum temperature",
      "Min temp grad/meter", "Max temp grad/meter", "Minimum salinity   ", "Maximum salinity   ",
      "Min salt grad/meter", "Max salt grad/meter"};
  // Labels, actuals and limits share one index, so the three must keep the same order.
  for (int i = 0; i < 10; ++i) ask_limit(run, kLabels[i], run.actuals[i], run.limits[i]);
}

}  // namespace profsnd
