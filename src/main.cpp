// profsnd: builds the run state and the services, and hands over to the
// main sequence.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "control/main_sequence.h"
#include "control/settings.h"
#include "platform/stream_console.h"
#include "platform/system_services.h"
#include "profile/run.h"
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
      "     a Sippican .EDF file, a TSK .CSV or .DAT file, or a fixed-column file\n"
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
      "Options: --help, --version\n",
      out);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace profsnd;
  if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0) {
    if (std::strcmp(argv[1], "--version") == 0) {
      std::printf("profsnd %s\n", PROFSND_VERSION);
      return 0;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
      print_usage(stdout);
      return 0;
    }
    std::fprintf(stderr, "profsnd: unknown option %s\n", argv[1]);
    print_usage(stderr);
    return 2;
  }

  StreamConsole console(stdin, stdout);
  SystemClock clock;
  BellSpeaker speaker(console);
  const char* printer_setting = std::getenv("PROFSND_PRINTER");
  ConfiguredPrinter printer(printer_setting ? printer_setting : "");
  SystemShell shell(console);
  Platform platform{&console, &clock, &speaker, &printer, &shell};

  auto run = std::make_unique<Run>(platform);
  for (int i = 0; i < argc; ++i) run->arguments.emplace_back(argv[i]);

  int code = 0;
  try {
    start_up(*run);
    code = run_main_sequence(*run);
  } catch (const RunStop& stop) {
    if (console.line_open) console.end_line();
    write_record(console, " " + stop.message);
    code = stop.exit_code;
  }
  std::fflush(stdout);
  console.shutdown();
  return code;
}
