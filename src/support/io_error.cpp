#include "support/io_error.h"

#include <string>

#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "runtime/run_stop.h"
#include "support/config_file.h"
#include "support/file_open.h"
#include "support/yes_no.h"

namespace profsnd {

bool show_io_error(Run& run, std::string_view name, std::string_view action, int status) {
  Console& c = run.console();
  const ConsoleColours& col = run.colours;
  c.clear_again();
  // The words stand out in reverse: the prompt colour on light grey.
  for (int row : {10, 20}) {
    for (int column : {1, 21, 41, 61})
      c.write_at(row, column, "WARNING!", col.prompt_background, col.foreground);
    beep(run);
  }
  c.set_cursor(12, 1);
  // The code as the file layer gives it, then the system's words for it.
  write_record(c, " " + std::string(kIoErrorTitle) + format_i(status, 6) + "  " +
                      std::string(action) + " " + std::string(trimmed(name)) + ": " +
                      file_error_reason(status));
  return ask_yes_no(run, "Do you want to abort program");
}

int report_write_error(Run& run, std::string_view name, int status) {
  if (status == 0) return 0;
  if (!show_io_error(run, name, kWritingAction, status)) return 1;
  run.config.clear_on_abort();
  // A failure of this save shows the warning once more before the stop.
  save_config(run);
  stop_program(0, "Stop - Program terminated.");
}

}  // namespace profsnd
