/*
 * Carries out records whose first character is carriage control as calls on a Console, and reads
 * the operator's answers. Both record writers share put_record and differ in the line_open flag
 * they leave behind, which the "0" control and needs_operator consult to close a waiting prompt.
 * Input that ends too early goes to stop_program.
 */
#include "runtime/console_records.h"

#include "runtime/edit_format.h"
#include "runtime/fixed_text.h"
#include "runtime/run_stop.h"

namespace profsnd {

namespace {
void put_record(Console& console, std::string_view record) {
  // An empty record counts as a single blank, so that record[0] and substr(1) hold.
  if (record.empty()) record = " ";
  char control = record[0];
  std::string_view text = record.substr(1);
  switch (control) {
    case '0':
      // After a prompt two line ends are needed, one to close it and one for the empty line;
      // otherwise one is enough.
      if (console.line_open) console.end_line();
      console.end_line();
      break;
    case '1':
      console.new_page();
      break;
    case '+':
      console.return_to_line_start();
      break;
    default:
      break;
  }
  console.put_text(text);
}
}  // namespace

void write_record(Console& console, std::string_view record) {
  put_record(console, record);
  console.end_line();
  console.line_open = false;
}

void write_prompt(Console& console, std::string_view record) {
  put_record(console, record);
  console.line_open = true;
}

FreeForm& FreeForm::operator<<(std::string_view text) {
  // The blank before the first item doubles as the record's carriage control.
  record_ += ' ';
  record_ += text;
  return *this;
}
FreeForm& FreeForm::operator<<(double value) { return *this << format_general(value); }
// Without the cast the call would be ambiguous between the long and double overloads.
FreeForm& FreeForm::operator<<(int value) { return *this << format_general(static_cast<long>(value)); }
FreeForm& FreeForm::operator<<(long value) { return *this << format_general(value); }

std::string read_answer(Console& console, int max_chars) {
  auto line = console.read_line(max_chars);
  console.line_open = false;
  if (!line) stop_program(1, "End of input while an answer was expected.");
  return *line;
}

std::string read_name_answer(Console& console) {
  // Longer than the longest path (PATH_MAX), so that a name the system
  // cannot take is refused by the system with its reason, not cut here.
  constexpr int kLongestAnswer = 4097;
  std::string name = read_answer(console, kLongestAnswer);
  name.resize(trimmed_length(name));
  return name;
}

Key read_key_or_stop(Console& console) {
  auto key = console.read_key();
  if (!key) stop_program(1, "End of input while a key was expected.");
  return *key;
}

void needs_operator(Console& console, std::string_view argument) {
  if (!console.answers_by_default()) return;
  if (console.line_open) {
    console.end_line();
    console.line_open = false;
  }
  stop_program(2, "*** ERROR Batch run: " + std::string(argument) +
                      " has no default answer; give it on the command line.");
}

void pause_step(Platform& platform) {
  Console& console = *platform.console;
  write_record(console, " Pause - Please enter a blank line (to continue) or a DOS command.");
  std::string line = read_answer(console, 80);
  // A line of blanks counts as empty; without a shell the command is dropped.
  if (trimmed_length(line) > 0 && platform.shell) platform.shell->run_command(trimmed(line));
}

}  // namespace profsnd
