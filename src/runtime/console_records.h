// Console records: the first character of a record is its carriage control
// and is not shown: a blank starts a new line, "0" puts an empty line first,
// "1" starts a new page, "+" returns to the start of the current line. A
// record written in the prompt form leaves its line open, and the next
// record goes on on the same screen line.
#pragma once

#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/os/services.h"

namespace profsnd {

void write_record(Console& console, std::string_view record);
void write_prompt(Console& console, std::string_view record);

// A free-form record: a blank, then the items separated by blanks, numbers
// in the general layout.
class FreeForm {
 public:
  FreeForm& operator<<(std::string_view text);
  FreeForm& operator<<(const char* text) { return *this << std::string_view(text); }
  FreeForm& operator<<(const std::string& text) { return *this << std::string_view(text); }
  FreeForm& operator<<(double value);
  FreeForm& operator<<(float value) { return *this << static_cast<double>(value); }
  FreeForm& operator<<(int value);
  FreeForm& operator<<(long value);
  const std::string& record() const { return record_; }

 private:
  std::string record_;
};

inline void write_record(Console& console, const FreeForm& f) { write_record(console, f.record()); }

// Reads the operator's answer of up to max_chars characters. The end of the
// input while an answer is awaited stops the run with exit code 1 (a script
// that ran out of answers, a closed terminal): there is nobody left to
// answer, and no report was made.
std::string read_answer(Console& console, int max_chars);
// The operator's answer that names a file: a name of any length the system
// takes (its longest path), the trailing blanks of the typed line left off.
std::string read_name_answer(Console& console);
Key read_key_or_stop(Console& console);

// Said before a question that has no default answer. Where the console
// answers every question itself (batch runs) the run stops here with exit
// code 2 and a message naming the argument that gives the answer.
void needs_operator(Console& console, std::string_view argument);

// The pause step: the prompt, one line read; an empty line continues and any
// other line is run as a command, after which the program continues.
void pause_step(Platform& platform);

}  // namespace profsnd
