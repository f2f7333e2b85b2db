/*
 * Checks the record writers and the answer readers against the transcript of a ScriptedConsole,
 * whose constructor text stands for the operator's typed lines. The pause step is run with a Shell
 * that only logs its command.
 */
#include "runtime/console_records.h"

#include <gtest/gtest.h>

#include "testkit/scripted_console.h"
#include "runtime/run_stop.h"

namespace profsnd {
namespace {

TEST(ConsoleRecords, CarriageControlAndThePromptForm) {
  ScriptedConsole c;
  write_record(c, " first");
  write_record(c, "0second");
  write_prompt(c, " Read   12 depths.");
  // The first blank is the control, the second is shown after the open prompt.
  write_record(c, "  Max=     10.00");
  write_record(c, "1page");
  EXPECT_EQ(c.transcript(), "first\n\nsecond\nRead   12 depths. Max=     10.00\npage\n");
}

TEST(ConsoleRecords, FreeFormItemsAreSeparatedByBlanks) {
  FreeForm f;
  f << "Cut depth order" << 12 << 105.5f << 110.0;
  EXPECT_EQ(f.record(), " Cut depth order 12 105.5 110.0");
}

TEST(ConsoleRecords, AnswersAndTheEndOfInput) {
  ScriptedConsole c("abcdefghij\n\n");
  write_prompt(c, " Enter drop number ");
  // The rest of the long line is discarded, so the next read gets the empty line, not "def".
  EXPECT_EQ(read_answer(c, 3), "abc");
  EXPECT_EQ(read_answer(c, 3), "");
  EXPECT_THROW(read_answer(c, 3), RunStop);
  EXPECT_EQ(c.transcript(), "Enter drop number \n");
}

class ShellLog : public Shell {
 public:
  std::string last;
  int run_command(std::string_view command) override {
    last = std::string(command);
    return 0;
  }
};

TEST(PauseStep, EmptyLineContinuesAnyOtherLineIsRun) {
  ScriptedConsole c("\ndir *.EDF  \n");
  ShellLog shell;
  Platform p{&c, nullptr, nullptr, nullptr, &shell};
  pause_step(p);
  // Still empty, as no command was run for the blank line.
  EXPECT_EQ(shell.last, "");
  pause_step(p);
  EXPECT_EQ(shell.last, "dir *.EDF");
  EXPECT_EQ(c.transcript(),
            "Pause - Please enter a blank line (to continue) or a DOS command.\n"
            "Pause - Please enter a blank line (to continue) or a DOS command.\n");
}

}  // namespace
}  // namespace profsnd
