#include "control/startup.h"

#include "control/command_line.h"
#include "platform/os/break_keys.h"
#include "plot/graphics_kit.h"
#include "runtime/console_records.h"
#include "support/config_file.h"
#include "support/file_open.h"

namespace profsnd {

namespace {

// Colours come only with a colour display that the configuration asks for;
// a missing configuration gives the plain console.
void set_console_colours(Run& run) {
  ConsoleColours& colours = run.colours;
  const SystemConfig& config = run.config;
  colours.foreground = 7;
  colours.normal_background = 0;
  run.console().clear(colours.foreground, colours.normal_background);
  if (config.colour_flag() == 0 || config.display_code() == 0 || config.display_code() == 3) {
    colours.prompt_background = colours.normal_background;
  } else {
    colours.normal_background = 1;
    colours.prompt_background = 4;
  }
  // Page 1 is the screen saver's blank page.
  if (config.display_code() > 1) {
    run.console().set_page(1);
    run.console().clear_again();
    run.console().set_page(0);
  }
}

}  // namespace

void start_up(Run& run) {
  // The console keeps the break keys off; a batch run has no operator to
  // ask and is ended by them at once.
  if (run.console().answers_by_default()) end_on_termination_signals();
  else ignore_break();
  // The waits use the system clock, so there is no delay loop to calibrate.
  run.header.status = static_cast<std::int16_t>(load_config(run));

  // The graphics kit's drivers are selected here, after the configuration
  // (the printer driver only when it names a printer) and before the console
  // is set up.
  if (GraphicsKit* kit = run.platform.graphics) {
    kit->select_display_driver("/gkibm.dev/");
    if (run.config.printer_flag() != 0) kit->select_printer_driver("/gkepsn.prn/");
  }

  set_console_colours(run);
  if (run.config_read_error != 0)
    write_record(run.console(), " CFSYS.CFG: " + file_error_reason(run.config_read_error) +
                                    ": the run goes on without it and leaves it as it is.");
  trap_critical_errors();
  // The tolerances of the settings are the rows' starting values too.
  run.header.temp_tolerance = run.settings.temp_tolerance;
  run.header.salt_tolerance = run.settings.salt_tolerance;
  read_command_line(run);
}

}  // namespace profsnd
