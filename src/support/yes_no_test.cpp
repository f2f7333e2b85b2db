#include "support/yes_no.h"

#include <gtest/gtest.h>

#include "runtime/run_stop.h"
#include "testkit/screen_log_for_tests.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::DirectWrite;
using testing::LoggedRun;
using testing::TestRun;

TEST(AskYesNo, TakesTheConfirmedLetterAndIgnoresOtherKeys) {
  using namespace std::string_literals;
  const std::pair<std::string, bool> cases[] = {
      {"y\n", true},
      {"N\n", false},
      {"YxN\n", false},     // x takes the Y back
      {"q7\nn\n", false},  // keys other than Y or N, and Enter alone, are ignored
      {"\0Hy\n"s, true},    // so is an arrow key
  };
  for (const auto& [keys, answer] : cases) {
    TestRun t(keys);
    EXPECT_EQ(ask_yes_no(t.run, "Plot profiles"), answer) << keys;
  }
}

TEST(AskYesNo, QuestionUpToItsLastNonBlankThenThePromptInItsColours) {
  LoggedRun t("y\n");
  t.run.colours = {7, 1, 4};
  ask_yes_no(t.run, "Plot profiles                    ");
  ASSERT_GE(t.console.writes.size(), 3u);
  EXPECT_EQ(t.console.writes[0], (DirectWrite{0, 0, "Plot profiles", 7, 1}));
  EXPECT_EQ(t.console.writes[1], (DirectWrite{0, 0, "(Y/N)>", 7, 4}));
  EXPECT_EQ(t.console.writes[2], (DirectWrite{0, 0, "Y", -1, -1}));
  // A new line before the question and after the confirmed answer.
  EXPECT_EQ(t.console.transcript(), "\nPlot profiles(Y/N)>Y\n");
}

TEST(AskYesNo, AnotherKeyErasesTheEchoedLetterAtItsPlace) {
  LoggedRun t("Yxn\n");
  EXPECT_FALSE(ask_yes_no(t.run, "Show entire trace"));
  const auto& w = t.console.writes;
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(w[2].text, "Y");
  EXPECT_EQ(w[3].text, " ");
  EXPECT_EQ(w[4].text, "N");
  // Back to the letter's place, the blank, back again.
  ASSERT_EQ(t.console.cursor_moves.size(), 2u);
  EXPECT_EQ(t.console.cursor_moves[0], t.console.cursor_moves[1]);
}

TEST(AskYesNo, EndOfInputStopsTheRun) {
  TestRun t("y");
  EXPECT_THROW(ask_yes_no(t.run, "Plot profiles"), RunStop);
}

TEST(FlushKeys, DropsEveryKeyTypedAhead) {
  TestRun t("abc\n");
  flush_keys(t.run);
  EXPECT_FALSE(t.console.key_waiting());
}

TEST(Beep, SoundsOneThousandHertzForAQuarterSecond) {
  TestRun t;
  beep(t.run);
  EXPECT_EQ(t.speaker.tones, std::vector<int>{1000});
  EXPECT_EQ(t.clock.slept_ms, 250);
}

}  // namespace
}  // namespace profsnd
