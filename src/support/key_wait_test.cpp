// The key wait with the GMT clock and the screen saver, on the screen model
// with a clock that moves on by each wait.
#include "support/key_wait.h"

#include <gtest/gtest.h>

#include <map>

#include "support/yes_no.h"
#include "testkit/key_list_console.h"

namespace profsnd {
namespace {

using testing::KeyListConsole;

// Time starts at 13:31:48.000; delay_ms moves it on and lets the keys due by
// then arrive, and notes what the screen showed at each step.
class SteppingClock : public Clock {
 public:
  explicit SteppingClock(KeyListConsole& c) : console(c) {}
  DateTime now_gmt() override {
    int s = 48 + static_cast<int>(ms / 1000);
    return DateTime{2000, 7, 22, 13, 31 + s / 60, s % 60};
  }
  void delay_ms(int n) override {
    ms += n;
    for (auto it = due.begin(); it != due.end() && it->first <= ms;) {
      console.keys.push_back(it->second);
      it = due.erase(it);
    }
    if (console.screen.page() == 1) page_one_seen = true;
    if (!console.video_on()) video_off_seen = true;
    if (!console.screen.cursor_visible()) hidden_seen = true;
  }
  void key_at(long at_ms, int code) { due.emplace(at_ms, Key{code, 0}); }

  KeyListConsole& console;
  long ms = 0;
  std::multimap<long, Key> due;
  bool page_one_seen = false, video_off_seen = false, hidden_seen = false;
};

struct SaverRun {
  SaverRun() : clock(console), platform{&console, &clock, nullptr, nullptr, nullptr}, run(platform) {
    // Waiting with no key to come moves the clock on, up to a minute.
    console.idle = [this] {
      clock.delay_ms(100);
      return clock.ms < 60000;
    };
  }
  std::string clock_on_screen() { return console.screen.row_text(1).substr(60, 20); }

  KeyListConsole console;
  SteppingClock clock;
  Platform platform;
  Run run;
};

TEST(ClockTextTest, TwoDigitFieldsWithLeadingZeros) {
  EXPECT_EQ(clock_text(DateTime{1996, 7, 22, 13, 31, 48}), "GMT96/07/22 13:31:48");
  EXPECT_EQ(clock_text(DateTime{2000, 1, 2, 3, 4, 5}), "GMT00/01/02 03:04:05");
}

TEST(ShowClockTest, DrawsInReverseColoursAndPutsTheCursorBack) {
  SaverRun r;
  r.run.colours = ConsoleColours{7, 1, 4};
  r.console.screen.set_cursor(10, 5);
  show_clock(r.run);
  EXPECT_EQ(r.clock_on_screen(), "GMT00/07/22 13:31:48");
  // normal_background on foreground: blue on light grey.
  EXPECT_EQ(r.console.screen.cell(1, 61).attribute, 7 * 16 + 1);
  EXPECT_EQ(r.console.screen.cell(1, 80).attribute, 7 * 16 + 1);
  EXPECT_EQ(r.console.screen.cursor_row(), 10);
  EXPECT_EQ(r.console.screen.cursor_column(), 5);
  EXPECT_TRUE(r.console.screen.cursor_visible());
  // Within the same second nothing is drawn again.
  r.console.screen.write_at(1, 61, "x", 7, 0);
  show_clock(r.run);
  EXPECT_EQ(r.console.screen.cell(1, 61).ch, 'x');
}

TEST(WaitKeyTest, TheClockTicksWhileTheKeyIsAwaited) {
  SaverRun r;
  r.clock.key_at(3050, 'y');
  Key k = wait_key(r.run);
  EXPECT_EQ(k, (Key{'y', 0}));
  EXPECT_EQ(r.clock_on_screen(), "GMT00/07/22 13:31:51");
}

TEST(WaitKeyTest, WithoutIdleTimeTheScreenNeverBlanks) {
  SaverRun r;
  r.run.config.display_code() = 4;
  r.run.config.blank_seconds() = 0;
  r.clock.key_at(20000, 'n');
  EXPECT_EQ(wait_key(r.run), (Key{'n', 0}));
  EXPECT_FALSE(r.clock.page_one_seen);
  EXPECT_EQ(r.clock_on_screen(), "GMT00/07/22 13:32:08");
}

TEST(WaitKeyTest, DisplayCodeFourShowsTheEmptyPageAndDropsTheWakingKey) {
  SaverRun r;
  r.run.config.display_code() = 4;
  r.run.config.blank_seconds() = 5;
  r.console.screen.write_at(5, 1, "Plot profiles(Y/N)>", 7, 0);
  r.clock.key_at(7000, 'y');
  r.clock.key_at(9000, 'n');
  EXPECT_EQ(wait_key(r.run), (Key{'n', 0}));
  EXPECT_TRUE(r.clock.page_one_seen);
  EXPECT_TRUE(r.clock.hidden_seen);
  EXPECT_EQ(r.console.screen.page(), 0);
  EXPECT_TRUE(r.console.screen.cursor_visible());
  EXPECT_EQ(r.console.screen.row_text(5).substr(0, 19), "Plot profiles(Y/N)>");
}

TEST(WaitKeyTest, DisplayCodeZeroSwitchesThePictureOffUntilAKey) {
  SaverRun r;
  r.run.config.display_code() = 0;
  r.run.config.blank_seconds() = 2;
  r.clock.key_at(4000, 'y');
  r.clock.key_at(4500, 'n');
  EXPECT_EQ(wait_key(r.run), (Key{'n', 0}));
  EXPECT_TRUE(r.clock.video_off_seen);
  EXPECT_TRUE(r.console.video_on());
  EXPECT_FALSE(r.clock.page_one_seen);
}

TEST(WaitKeyTest, DisplayCodesOneToThreeStopTheClockAndStillDropTheKey) {
  SaverRun r;
  r.run.config.display_code() = 2;
  r.run.config.blank_seconds() = 1;
  r.clock.key_at(5000, 'y');
  r.clock.key_at(5500, 'n');
  EXPECT_EQ(wait_key(r.run), (Key{'n', 0}));
  EXPECT_FALSE(r.clock.page_one_seen);
  EXPECT_FALSE(r.clock.video_off_seen);
  // The clock stood still from the idle time to the dropped key, then went on.
  EXPECT_EQ(r.clock_on_screen(), "GMT00/07/22 13:31:53");
}

TEST(WaitKeyTest, TheYesNoQuestionWaitsWithTheClock) {
  SaverRun r;
  r.clock.key_at(1500, 'y');
  r.clock.key_at(2500, keys::kEnter);
  EXPECT_TRUE(ask_yes_no(r.run, "Plot profiles                    "));
  EXPECT_EQ(r.console.screen.row_text(2).substr(0, 20), "Plot profiles(Y/N)>Y");
  EXPECT_EQ(r.clock_on_screen(), "GMT00/07/22 13:31:50");
}

}  // namespace
}  // namespace profsnd
