#include "control/command_line.h"

#include <algorithm>

#include "control/setting_values.h"
#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "runtime/fixed_text.h"
#include "runtime/run_stop.h"

namespace profsnd {

namespace {

// These are indexes into the run's words, where 0 is the program's name and A is 1.
constexpr int kArgumentB = 2, kArgumentC = 3, kArgumentD = 4, kArgumentE = 5;

// What a one-letter setting (B, C) is and how it is asked.
struct LetterQuestion {
  int argument;
  char argument_letter;
  std::string_view what;     // "Depth units"
  std::string_view letters;  // the letters taken, upper case
  std::string_view needs;    // the argument as a batch run names it
  std::string_view prompt;
};

std::string letter_rule(const LetterQuestion& q) {
  return "must be " + std::string(1, q.letters[0]) + " or " + std::string(1, q.letters[1]);
}

// The letter, upper-cased, when the text is one of the question's letters
// in any case (blanks around it aside).
std::optional<char> read_letter(const LetterQuestion& q, std::string_view text) {
  const std::string word = upper_cased(std::string(stripped_text(text)));
  if (word.size() != 1 || q.letters.find(word[0]) == std::string_view::npos) return std::nullopt;
  return word[0];
}

// The argument when it is one of the letters; else the question until the
// answer is. A script's wrong letter ends a batch run: a decibar cast read
// as metres would come out about 1 % too deep.
char settle_letter(Run& run, const LetterQuestion& q) {
  Console& c = run.console();
  if (has_argument(run, q.argument)) {
    const std::string text = fetch_argument(run, q.argument);
    if (auto letter = read_letter(q, text)) return *letter;
    const std::string refusal = "*** ERROR " + std::string(q.what) + " (argument " +
                                std::string(1, q.argument_letter) + ") " + letter_rule(q) + ": " + text;
    if (c.answers_by_default()) {
      note_refusal(run, "argument " + std::string(1, q.argument_letter) + " " + letter_rule(q) + ": " + text);
      stop_program(2, refusal);
    }
    write_record(c, " " + refusal);
  }
  for (;;) {
    needs_operator(c, q.needs);
    write_prompt(c, q.prompt);
    const std::string answer = read_answer(c, 80);
    if (auto letter = read_letter(q, answer)) return *letter;
    write_record(c, " *** ERROR " + std::string(q.what) + " " + letter_rule(q) + ": " + answer);
  }
}

std::string call_sign_refusal(std::string_view where, std::string_view text) {
  return "*** ERROR Call sign" + std::string(where) + " must be " + std::string(kCallSignRule) + ": " +
         std::string(text);
}

// A blank text gives the marker of no call sign, one that keeps the rule
// the call sign; false for anything else.
bool take_call_sign(StationHeader& h, std::string_view text) {
  if (stripped_text(text).empty()) {
    h.call_sign = kNoCallSign;
    return true;
  }
  auto call_sign = checked_call_sign(text);
  if (call_sign) h.call_sign = *call_sign;
  return call_sign.has_value();
}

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

// The count includes the program's name, so a count of 2 means that only argument A is there.
bool has_argument(const Run& run, int n) { return run.argument_count > n; }

std::string fetch_argument(Run& run, int n) {
  // Fetching a word of the command line cannot fail here.
  run.header.status = 0;
  return run.arguments.at(static_cast<std::size_t>(n));
}

std::optional<float> read_tolerance_argument(std::string_view text) {
  // The cut comes before the conversion, so "0.0123" is read as "0.012" and its last digit is
  // dropped, not rounded.
  auto value = read_f_field(text.substr(0, std::min<std::size_t>(5, text.size())), 3);
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

float tolerance_argument(std::string_view text) {
  auto value = read_tolerance_argument(text);
  // Taking the value below relies on this stop not returning.
  if (!value)
    fatal_stop("Conversion error: the tolerance argument \"" + std::string(text) +
               "\" is not a number.");
  return *value;
}

void read_command_line(Run& run) {
  // Set before the early return, so that a bare command still has a valid count and the later
  // steps ask their questions.
  run.argument_count = static_cast<int>(run.arguments.size());
  if (run.argument_count <= 1) {
    // The run goes on to the input prompt, so that the bare command still
    // works.
    write_help_text(run.console());
    return;
  }
  const std::string a = fetch_argument(run, 1);
  // Only the beginning is compared, so "OBSN4X" also selects this mode. The input name is left
  // unset here.
  if (std::string_view(a).substr(0, kModeWord.size()) == kModeWord) {
    run.header.output_name = "TESAC.DAT";
    run.header.call_sign = kNoCallSign;
  } else {
    run.header.input_name = a;
  }
}

void complete_fixed_settings(Run& run) {
  StationHeader& h = run.header;
  h.vertical_code = settle_letter(run, {kArgumentB, 'B', "Depth units", "MD", "argument B (depth units M or D)",
                                        " Are depths in Meters or Decibars? (M/D) "});
  h.salinity_accurate =
      settle_letter(run, {kArgumentC, 'C', "Salinity accuracy", "YN", "argument C (salinity accuracy Y or N)",
                          " Is situ salinity sensor accuracy less than 0.02 o/oo? (Y/N) "});
}

void complete_call_sign_and_output(Run& run) {
  StationHeader& h = run.header;
  if (!(h.call_sign == kNoCallSign)) complete_call_sign(run);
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

void complete_call_sign(Run& run) {
  Console& c = run.console();
  StationHeader& h = run.header;
  // The marker "]" of no call sign comes only from an empty answer (or a
  // blank word D, possible from a shell); typed, "]" breaks the rule.
  if (has_argument(run, kArgumentD)) {
    const std::string text = fetch_argument(run, kArgumentD);
    if (take_call_sign(h, text)) return;
    if (c.answers_by_default()) {
      note_refusal(run, "argument D is not " + std::string(kCallSignRule) + ": " + text);
      stop_program(2, call_sign_refusal(" (argument D)", text));
    }
    write_record(c, " " + call_sign_refusal(" (argument D)", text));
  } else if (!run.settings.call_sign.empty()) {
    // The ship's call sign from the settings answers the question.
    h.call_sign = run.settings.call_sign;
    return;
  }
  for (;;) {
    write_record(c, " Hit ENTER for OBSN interface or enter ship call sign to make complete KKXX");
    write_record(c, " message.");
    const std::string answer = read_answer(c, 80);
    if (take_call_sign(h, answer)) return;
    write_record(c, " " + call_sign_refusal("", answer));
  }
}

void ask_output_name(Run& run) {
  Console& c = run.console();
  write_record(c, " Hit ENTER on following line to create output TESAC file name based on input");
  write_record(c, " data date, time & hour or enter output path\\file name");
  run.header.output_name = read_name_answer(c);
}

}  // namespace profsnd
