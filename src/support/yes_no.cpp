/*
 * Asks yes/no questions, drops keys typed ahead and sounds the warning beep. Both the letter and
 * its confirming Enter come through wait_key, so the clock and screen saver work during a
 * question.
 */
#include "support/yes_no.h"

#include "runtime/console_records.h"
#include "runtime/fixed_text.h"

namespace profsnd {

bool ask_yes_no(Run& run, std::string_view question) {
  Console& c = run.console();
  const ConsoleColours& col = run.colours;
  c.new_line();
  c.write(trimmed(question), col.foreground, col.normal_background);
  c.write("(Y/N)>", col.foreground, col.prompt_background);
  for (;;) {
    Key k = wait_key(run);
    int code = (k.code >= 'a' && k.code <= 'z') ? k.code - 'a' + 'A' : k.code;
    if (code != 'Y' && code != 'N') continue;
    int row = 0, column = 0;
    c.get_cursor(row, column);
    c.write_plain(std::string(1, static_cast<char>(code)));
    Key confirm = wait_key(run);
    if (confirm.code == keys::kEnter) {
      c.new_line();
      c.line_open = false;
      return code == 'Y';
    }
    // The key that takes the letter back is itself dropped: after Y, N, Enter the question is
    // still open.
    c.set_cursor(row, column);
    c.write_plain(" ");
    c.set_cursor(row, column);
  }
}

void flush_keys(Run& run) {
  Console& c = run.console();
  while (c.key_waiting()) c.read_key();
}

void beep(Run& run) {
  Platform& p = run.platform;
  if (!p.speaker) return;
  p.speaker->sound_off();
  p.speaker->sound_on(1000);
  // Without a clock there is no wait, and the tone is switched off at once.
  if (p.clock) p.clock->delay_ms(250);
  p.speaker->sound_off();
}

}  // namespace profsnd
