// The batch console answers for the operator and never reads its input.
#include "platform/console/batch_console.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "runtime/console_records.h"
#include "runtime/run_stop.h"

namespace profsnd {
namespace {

struct Output {
  Output() : file(open_memstream(&buffer, &size)) {}
  ~Output() {
    // Closing comes first, since fclose still writes to the buffer; the memory then belongs to the
    // caller to free.
    std::fclose(file);
    std::free(buffer);
  }
  std::string text() {
    // The buffer and size that open_memstream keeps are current only after a flush.
    std::fflush(file);
    return std::string(buffer, size);
  }
  // Declared before file because members are initialised in order: placed after it, these
  // initialisers would wipe what open_memstream had stored.
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* file;
};

TEST(BatchConsoleTest, AnswersEnterAloneAndNThenEnter) {
  Output out;
  BatchConsole c(out.file);
  EXPECT_TRUE(c.answers_by_default());
  write_prompt(c, " Enter drop number ");
  EXPECT_EQ(read_answer(c, 80), "");
  EXPECT_FALSE(c.key_waiting());
  // The line answer above took no turn, so the keys still start with N.
  EXPECT_EQ(c.read_key(), (Key{'N', 0}));
  EXPECT_EQ(c.read_key(), (Key{keys::kEnter, 0}));
  EXPECT_EQ(c.read_key(), (Key{'N', 0}));
  write_record(c, " done");
  EXPECT_EQ(out.text(), "Enter drop number \ndone\n");
}

TEST(BatchConsoleTest, AQuestionWithoutDefaultStopsTheRunNamingTheArgument) {
  Output out;
  BatchConsole c(out.file);
  write_prompt(c, " open line");
  try {
    needs_operator(c, "argument B (depth units M or D)");
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.exit_code, 2);
    EXPECT_NE(stop.message.find("argument B (depth units M or D)"), std::string::npos) << stop.message;
  }
  // The open prompt line is ended before the stop; the message travels in the exception only.
  EXPECT_EQ(out.text(), "open line\n");
}

}  // namespace
}  // namespace profsnd
