#include "support/key_wait.h"

#include <cstdio>

#include "runtime/console_records.h"
#include "support/yes_no.h"

namespace profsnd {

namespace {
constexpr int kClockRow = 1, kClockColumn = 61;
constexpr int kTickMs = 100;
}  // namespace

std::string clock_text(const DateTime& t) {
  char s[32];
  std::snprintf(s, sizeof s, "GMT%02d/%02d/%02d %02d:%02d:%02d", ((t.year % 100) + 100) % 100,
                t.month % 100, t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
  return s;
}

void show_clock(Run& run) {
  // A stream has no top right corner: the clock would land in the output.
  if (!run.platform.clock || !run.console().has_screen()) return;
  DateTime now = run.platform.clock->now_gmt();
  if (now.second == run.clock_second_shown) return;
  Console& c = run.console();
  int row = 0, column = 0;
  c.get_cursor(row, column);
  c.hide_cursor();
  c.write_at(kClockRow, kClockColumn, clock_text(now), run.colours.normal_background,
             run.colours.foreground);
  c.set_cursor(row, column);
  c.show_cursor();
  run.clock_second_shown = now.second;
}

// Without a screen (streams, scripts) there is no clock to keep and nothing
// to blank: the wait is the key read itself.
Key wait_key(Run& run) {
  Console& c = run.console();
  Clock* clock = run.platform.clock;
  if (!c.has_screen() || !clock) return read_key_or_stop(c);
  const int blank_seconds = run.config.blank_seconds();
  const int display_code = run.config.display_code();
  const int idle_limit = blank_seconds * 10 > 1 ? blank_seconds * 10 : 1;
  int idle = 0;
  for (;;) {
    if (idle < idle_limit) show_clock(run);
    if (c.key_waiting()) {
      Key key = read_key_or_stop(c);
      if (idle < idle_limit) return key;
      // The key that ends the idle state only brings the screen back.
      if (display_code > 3) c.set_page(0);
      c.show_cursor();
      idle = 0;
      continue;
    }
    clock->delay_ms(kTickMs);
    if (blank_seconds <= 0 || idle >= idle_limit) continue;
    if (++idle < idle_limit) continue;
    if (display_code > 3) {
      c.hide_cursor();
      c.set_page(1);
    } else if (display_code == 0) {
      c.set_video(false);
      read_key_or_stop(c);
      c.set_video(true);
      idle = 0;
    }
  }
}

}  // namespace profsnd
