// profsnd: builds the run state and the services, and hands over to the
// main sequence.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "control/main_sequence.h"
#include "control/settings.h"
#include "platform/stream_console.h"
#include "platform/system_services.h"
#include "platform/terminal_console.h"
#include "plot/framebuffer_kit.h"
#include "plot/screen_printer.h"
#include "state/run.h"
#include "runtime/console_records.h"
#include "runtime/run_stop.h"

namespace {

void print_usage(std::FILE* out) {
  std::fputs(
      "Usage: profsnd [A [B [C [D [E [F [G]]]]]]]\n"
      "       profsnd OBSN4\n"
      "Turns one CTD or XCTD cast into a one-line WMO FM 64 TESAC (KKXX) report.\n"
      "\n"
      "  A  input file: a Sea-Bird pair without extension (NAME.HDR, NAME.ASC),\n"
      "     a Sea-Bird .CNV file, a Sippican .EDF file, a TSK .CSV, .DAT, .CTD or\n"
      "     .XBT file, or a fixed-column file (any other extension)\n"
      "  B  depth units M (metres) or D (decibars), fixed-column files only\n"
      "  C  salinity accuracy better than 0.02 (Y/N), fixed-column files only\n"
      "  D  ship call sign (ENTER alone at the question: no call sign)\n"
      "  E  TESAC output file (blank: named from the date of the cast)\n"
      "  F  temperature tolerance in degrees C (1 = 0.001, .1 = 0.1)\n"
      "  G  salinity tolerance in o/oo\n"
      "\n"
      "OBSN4 as A: the transmission-system mode (output TESAC.DAT, no call sign).\n"
      "Missing settings are asked for at the console.\n"
      "\n"
      "Options: --help, --version, --plain (no full-screen console; lines as\n"
      "         on a pipe), --bufr (beside every report, a WMO BUFR message of\n"
      "         the whole profile in the report's name with .bufr added; needs\n"
      "         the ecCodes library, Debian package libeccodes0)\n"
      "Environment: PROFSND_BUFR=1 does what --bufr does.\n",
      out);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace profsnd;
  // Options come before the positional arguments.
  bool plain = false;
  // The transmission system asks for BUFR through the environment.
  const char* bufr_setting = std::getenv("PROFSND_BUFR");
  bool bufr = bufr_setting && std::strcmp(bufr_setting, "1") == 0;
  int first = 1;
  for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
    if (std::strcmp(argv[first], "--version") == 0) {
      std::printf("profsnd %s\n", PROFSND_VERSION);
      return 0;
    }
    if (std::strcmp(argv[first], "--help") == 0) {
      print_usage(stdout);
      return 0;
    }
    if (std::strcmp(argv[first], "--plain") == 0) {
      plain = true;
      continue;
    }
    if (std::strcmp(argv[first], "--bufr") == 0) {
      bufr = true;
      continue;
    }
    std::fprintf(stderr, "profsnd: unknown option %s\n", argv[first]);
    print_usage(stderr);
    return 2;
  }

  // The full screen on a real terminal, plain lines everywhere else.
  std::unique_ptr<Console> console_owner;
  if (!plain && terminal_wanted()) {
    auto terminal = std::make_unique<TerminalConsole>();
    if (terminal->start()) console_owner = std::move(terminal);
  }
  if (!console_owner) console_owner = std::make_unique<StreamConsole>(stdin, stdout);
  Console& console = *console_owner;

  SystemClock clock;
  BellSpeaker speaker(console);
  const char* printer_setting = std::getenv("PROFSND_PRINTER");
  ConfiguredPrinter printer(printer_setting ? printer_setting : "");
  SystemShell shell(console);
  // The graphics kit opens its display (and loads SDL2) only when a plot opens.
  FramebufferKit graphics(console, kit_options_from_environment());
  // A spool command prints images itself; a device or file gets ESC/P.
  PortScreenPrinter screen_printer(printer, printer.is_command() ? PrintForm::png : PrintForm::escp);
  graphics.set_screen_printer(&screen_printer);
  Platform platform{&console, &clock, &speaker, &printer, &shell, &graphics};

  auto run = std::make_unique<Run>(platform);
  run->write_bufr = bufr;
  run->arguments.emplace_back(argv[0]);
  for (int i = first; i < argc; ++i) run->arguments.emplace_back(argv[i]);

  int code = 0;
  try {
    start_up(*run);
    code = run_main_sequence(*run);
  } catch (const RunStop& stop) {
    if (console.line_open) console.end_line();
    write_record(console, " " + stop.message);
    code = stop.exit_code;
  } catch (const std::exception& e) {
    // Nothing of the program throws these; the terminal must still come back
    // and the operator see why the run ended.
    if (console.line_open) console.end_line();
    write_record(console, std::string(" Program error: ") + e.what());
    code = 3;
  }
  std::fflush(stdout);
  console.shutdown();
  return code;
}
