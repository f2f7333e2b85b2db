// profsnd: builds the run state and the services, and hands over to the
// main sequence.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/batch_outcome.h"
#include "control/main_sequence.h"
#include "control/options.h"
#include "control/settings.h"
#include "platform/batch_console.h"
#include "platform/stream_console.h"
#include "platform/system_services.h"
#include "platform/terminal_console.h"
#include "plot/framebuffer_kit.h"
#include "plot/screen_printer.h"
#include "state/run.h"
#include "runtime/console_records.h"
#include "runtime/run_stop.h"

namespace {

// The list of options comes from write_options_help between the two fixed texts. The exit statuses
// described here have to agree with what main returns, such as 2 for a wrong option or setting and
// 3 for an unexpected exception.
void print_usage(std::FILE* out) {
  std::fputs(
      "Usage: profsnd [OPTIONS] [A [B [C [D [E [F [G]]]]]]]\n"
      "       profsnd [OPTIONS] OBSN4\n"
      "Turns one CTD or XCTD cast into a one-line WMO FM 64 TESAC (KKXX) report.\n"
      "\n"
      "  A  input file: a Sea-Bird pair without extension (NAME.HDR, NAME.ASC),\n"
      "     a Sea-Bird .CNV file, a Sippican .EDF file, a TSK .CSV, .DAT, .CTD or\n"
      "     .XBT file, or a fixed-column file (any other extension)\n"
      "  B  depth units M (metres) or D (decibars), fixed-column files only\n"
      "  C  salinity accuracy better than 0.02 (Y/N), fixed-column files only\n"
      "  D  ship call sign (ENTER alone at the question: no call sign)\n"
      "  E  TESAC output file (blank: named from the date of the cast)\n"
      "  F  temperature tolerance in degrees C (1 = 0.001, .1 = 0.1), more than\n"
      "     0 and at most 4.0\n"
      "  G  salinity tolerance in o/oo, the same way\n"
      "\n"
      "OBSN4 as A: the transmission-system mode (output TESAC.DAT, no call sign).\n"
      "Missing settings are asked for at the console.\n"
      "\n",
      out);
  profsnd::write_options_help(out);
  std::fputs(
      "\n"
      "Environment:\n"
      "  PROFSND_PRINTER    the printer port: a device or file (ESC/P graphics\n"
      "                     appended), or a command that prints a PNG (lp -d ship)\n"
      "  PROFSND_DISPLAY    headless: never open a window for the plot\n"
      "  PROFSND_SNAPSHOTS  a folder to save each drawing of the plot in as PNG\n"
      "  PROFSND_BUFR       1: do what --bufr does (for the OBSN4 call)\n"
      "  PROFSND_CONFIG     the settings file when --config is not given\n"
      "  DISPLAY, WAYLAND_DISPLAY  where the plot window opens\n"
      "  TERM               the full-screen console unless dumb (or a pipe)\n"
      "  SHELL              runs a command typed at a pause (else /bin/sh)\n"
      "\n"
      "Exit status:\n"
      "  0  the last pass wrote a report (also: abort at the I/O warning)\n"
      "  1  no report (\"Return code 1\"), a BUFR message or a picture that\n"
      "     could not be written, or the input ended while an answer was\n"
      "     awaited\n"
      "  2  a fatal error with its message (a field that does not convert, a\n"
      "     header cut short), a question without a default answer or an input\n"
      "     file that cannot be opened in a batch run, an option or a line of\n"
      "     the settings file that is not valid, or an option after the\n"
      "     positional words\n"
      "  3  an unexpected program error\n",
      out);
}

}  // namespace

// Works in a fixed order: options, settings, console, services, then the Run that ties them
// together. Failures before the console exists go straight to stderr and return 2; later ones
// arrive as exceptions and pass through the common ending, which restores the console and returns
// the code.
int main(int argc, char** argv) {
  using namespace profsnd;
  const CommandLineOptions options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    // One line, so that it is the last line a batch script's log keeps.
    std::fprintf(stderr, "profsnd: %s (profsnd --help lists the options)\n", options.error.c_str());
    return 2;
  }
  // Version and help are answered before the settings are built, so a wrong value in the
  // environment cannot keep them from being printed.
  if (options.version) {
    std::printf("profsnd %s\n", PROFSND_VERSION);
    return 0;
  }
  if (options.help) {
    print_usage(stdout);
    return 0;
  }
  // A value that is not valid ends the run before anything is asked: a
  // script's setting is never replaced by a default.
  RunSettings settings;
  // An empty result means success and a filled settings object; otherwise the text is the message
  // for the operator. The environment is reached only through the lookup passed in, which gives
  // null for a variable that is not set.
  const std::string wrong =
      build_run_settings(options, [](const char* name) { return std::getenv(name); }, settings);
  if (!wrong.empty()) {
    std::fprintf(stderr, "profsnd: %s\n", wrong.c_str());
    return 2;
  }
  const bool batch = options.batch;
  const bool plain = options.plain;

  // The full screen on a real terminal, plain lines everywhere else.
  std::unique_ptr<Console> console_owner;
  // Batch is tested first, so it wins when plain is set as well.
  if (batch) {
    console_owner = std::make_unique<BatchConsole>(stdout);
  } else if (!plain && terminal_wanted()) {
    auto terminal = std::make_unique<TerminalConsole>();
    // Ownership moves only after a successful start. A terminal that fails to start is destroyed
    // at the end of this block and leaves console_owner empty for the fallback below.
    if (terminal->start()) console_owner = std::move(terminal);
  }
  // Reached with no console in three cases: plain was asked for, a terminal is not wanted, or the
  // terminal did not start.
  if (!console_owner) console_owner = std::make_unique<StreamConsole>(stdin, stdout);
  Console& console = *console_owner;

  // The services are locals and the Platform holds only their addresses. They are declared before
  // the Run and after console_owner, so the Run is destroyed before them and the console after
  // them.
  SystemClock clock;
  BellSpeaker speaker(console);
  const char* printer_setting = std::getenv("PROFSND_PRINTER");
  // getenv gives null for an unset variable, which is turned into an empty setting here.
  ConfiguredPrinter printer(printer_setting ? printer_setting : "");
  SystemShell shell(console);
  // The graphics kit opens its display (and loads SDL2) only when a plot opens.
  FramebufferKit graphics(console, kit_options_from_environment());
  // A spool command prints images itself; a device or file gets ESC/P.
  PortScreenPrinter screen_printer(printer, printer.is_command() ? PrintForm::png : PrintForm::escp);
  graphics.set_screen_printer(&screen_printer);
  Platform platform{&console, &clock, &speaker, &printer, &shell, &graphics};

  auto run = std::make_unique<Run>(platform);
  // The settings must be in place before start_up, which copies their tolerances into the header.
  run->settings = settings;
  // The arguments keep the shape of argv, program name first, but without the options: "profsnd
  // --bufr SHIP1 M" becomes profsnd, SHIP1, M. A count of 1 therefore means that no positional
  // word was given.
  run->arguments.emplace_back(argv[0]);
  for (const std::string& word : options.words) run->arguments.push_back(word);

  int code = 0;
  // Stays empty when the main sequence returns normally, which is how batch_outcome_line can tell
  // such an end from a stop.
  std::optional<std::string> stopped;
  try {
    // Start-up stands inside the try as well, so that a stop raised there still reaches the flush
    // and the console shutdown below.
    start_up(*run);
    code = run_main_sequence(*run);
  } catch (const RunStop& stop) {
    // An unfinished line, such as a question still waiting for its answer, is ended first so that
    // the message starts on a line of its own.
    if (console.line_open) console.end_line();
    write_record(console, " " + stop.message);
    code = stop.exit_code;
    // Keeps the message without the leading space that the console record gets.
    stopped = stop.message;
  } catch (const std::exception& e) {
    // Nothing of the program throws these; the terminal must still come back
    // and the operator see why the run ended.
    if (console.line_open) console.end_line();
    write_record(console, std::string(" Program error: ") + e.what());
    code = 3;
    stopped = std::string("program error: ") + e.what();
  }
  // Output still buffered in stdout would otherwise appear only at exit, after the outcome line
  // below when both streams go to the same log.
  std::fflush(stdout);
  console.shutdown();
  // Written to stderr, so it stays out of a redirected stdout. It reads the Run, which must
  // therefore still exist here.
  if (batch) std::fprintf(stderr, "%s\n", batch_outcome_line(*run, stopped).c_str());
  return code;
}
