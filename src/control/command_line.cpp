#include "control/command_line.h"

#include <algorithm>

#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "runtime/fixed_text.h"
#include "runtime/run_stop.h"

namespace profsnd {

namespace {

constexpr int kArgumentB = 2, kArgumentC = 3, kArgumentD = 4, kArgumentE = 5;

char first_character(std::string_view s) { return s.empty() ? ' ' : s[0]; }

}  // namespace

void write_help_text(Console& console) {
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
  for (const char* line : kHelp) write_record(console, line);
  for (int i = 0; i < 10; ++i) write_record(console, " ");
}

bool has_argument(const Run& run, int n) { return run.argument_count > n; }

std::string fetch_argument(Run& run, int n) {
  // Fetching a word of the command line cannot fail here.
  run.header.status = 0;
  return run.arguments.at(static_cast<std::size_t>(n));
}

std::optional<float> read_tolerance_argument(std::string_view text) {
  auto value = read_f_field(text.substr(0, std::min<std::size_t>(5, text.size())), 3);
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

float tolerance_argument(std::string_view text) {
  auto value = read_tolerance_argument(text);
  if (!value)
    fatal_stop("Conversion error: the tolerance argument \"" + std::string(text) +
               "\" is not a number.");
  return *value;
}

void read_command_line(Run& run) {
  run.argument_count = static_cast<int>(run.arguments.size());
  if (run.argument_count <= 1) {
    // The run goes on to the input prompt, so that the bare command still
    // works.
    write_help_text(run.console());
    return;
  }
  const std::string a = fetch_argument(run, 1);
  if (std::string_view(a).substr(0, kModeWord.size()) == kModeWord) {
    run.header.output_name = "TESAC.DAT";
    run.header.call_sign = kNoCallSign;
  } else {
    run.header.input_name = a;
  }
}

void complete_fixed_settings(Run& run) {
  Console& c = run.console();
  StationHeader& h = run.header;
  if (has_argument(run, kArgumentB)) {
    h.vertical_code = first_character(fetch_argument(run, kArgumentB));
  } else {
    needs_operator(c, "argument B (depth units M or D)");
    write_prompt(c, " Are depths in Meters or Decibars? (M/D) ");
    h.vertical_code = first_character(read_answer(c, 1));
  }
  if (has_argument(run, kArgumentC)) {
    h.salinity_accurate = first_character(fetch_argument(run, kArgumentC));
  } else {
    needs_operator(c, "argument C (salinity accuracy Y or N)");
    write_prompt(c, " Is situ salinity sensor accuracy less than 0.02 o/oo? (Y/N) ");
    h.salinity_accurate = first_character(read_answer(c, 1));
  }
}

void complete_call_sign_and_output(Run& run) {
  Console& c = run.console();
  StationHeader& h = run.header;
  if (!(h.call_sign == kNoCallSign)) {
    if (has_argument(run, kArgumentD)) {
      // A blank word (possible from a shell, never from DOS) means no call
      // sign, as ENTER alone at the question does.
      h.call_sign = fetch_argument(run, kArgumentD);
      if (h.call_sign.is_blank()) h.call_sign = kNoCallSign;
    } else if (!run.settings.call_sign.empty()) {
      // The ship's call sign from the settings answers the question.
      h.call_sign = run.settings.call_sign;
    } else {
      write_record(c, " Hit ENTER for OBSN interface or enter ship call sign to make complete KKXX");
      write_record(c, " message.");
      std::string answer = read_answer(c, 9);
      if (trimmed_length(answer) == 0) h.call_sign = kNoCallSign;
      else h.call_sign = answer;
    }
    upper_case(h.call_sign.data(), h.call_sign.size());
  }
  if (h.output_name.empty()) {
    if (has_argument(run, kArgumentE)) {
      // A blank word, like ENTER alone, names the report from the cast.
      h.output_name = fetch_argument(run, kArgumentE);
      if (trimmed_length(h.output_name) == 0) h.output_name.clear();
    } else {
      ask_output_name(run);
    }
  }
}

void ask_output_name(Run& run) {
  Console& c = run.console();
  write_record(c, " Hit ENTER on following line to create output TESAC file name based on input");
  write_record(c, " data date, time & hour or enter output path\\file name");
  run.header.output_name = read_name_answer(c);
}

}  // namespace profsnd
