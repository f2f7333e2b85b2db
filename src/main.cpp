// profsnd: builds the run state and the services, and hands over to the
// main sequence.
#include <cerrno>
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
#include "platform/console/batch_console.h"
#include "platform/console/stream_console.h"
#include "platform/os/system_services.h"
#include "platform/console/terminal_console.h"
#include "plot/framebuffer_kit.h"
#include "plot/screen_printer.h"
#include "state/run.h"
#include "runtime/console_records.h"
#include "runtime/run_stop.h"

namespace {

// What went to standard output must have arrived: a full disk or a closed
// pipe behind --help, --version or the transcript is an error of the run
// (exit code 2), said on standard error, never a silent success.
// earlier_error: the errno of an earlier flush that failed (the stream
// drops what it could not write, so the last flush may not fail again).
int with_standard_output_checked(int code, int earlier_error = 0) {
  int error = std::fflush(stdout) != 0 ? errno : 0;
  if (error == 0) error = earlier_error;
  if (!std::ferror(stdout)) return code;
  std::fprintf(stderr, "profsnd: standard output: %s\n", std::strerror(error ? error : EIO));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace profsnd;
  const CommandLineOptions options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    // One line, so that it is the last line a batch script's log keeps.
    std::fprintf(stderr, "profsnd: %s. Try 'profsnd --help'.\n", options.error.c_str());
    return 2;
  }
  if (options.version) {
    std::printf("profsnd %s\n", PROFSND_VERSION);
    return with_standard_output_checked(0);
  }
  if (options.help) {
    write_help(stdout);
    return with_standard_output_checked(0);
  }
  // A value that is not valid ends the run before anything is asked: a
  // script's setting is never replaced by a default.
  // The environment is read here, through control/, and nowhere else.
  const Environment environment = [](const char* name) { return std::getenv(name); };
  RunSettings settings;
  SettingOrigins origins;
  const std::string wrong = build_run_settings(options, environment, settings, &origins);
  if (!wrong.empty()) {
    std::fprintf(stderr, "profsnd: %s\n", wrong.c_str());
    return 2;
  }
  if (options.show_settings) {
    write_settings(stdout, settings, origins);
    return with_standard_output_checked(0);
  }
  const HostEnvironment host = read_host_environment(environment);
  const bool batch = options.batch;
  const bool plain = options.plain;

  // The full screen on a real terminal, plain lines everywhere else.
  std::unique_ptr<Console> console_owner;
  std::string plain_lines_reason;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> quiet_sink(nullptr, &std::fclose);
  if (batch) {
    // --quiet: the transcript goes nowhere, the outcome line still comes.
    quiet_sink.reset(options.quiet ? std::fopen("/dev/null", "w") : nullptr);
    console_owner = std::make_unique<BatchConsole>(quiet_sink ? quiet_sink.get() : stdout);
  } else if (!plain && terminal_wanted(host.term)) {
    // A terminal smaller than the screen (xterm's 80 x 24) gets plain lines,
    // never a screen whose questions cannot be seen.
    // So does one where the ncurses library cannot be loaded.
    plain_lines_reason = terminal_too_small();
    auto terminal = std::make_unique<TerminalConsole>();
    if (plain_lines_reason.empty() && terminal->start(plain_lines_reason)) console_owner = std::move(terminal);
  }
  if (!console_owner) console_owner = std::make_unique<StreamConsole>(stdin, stdout);
  Console& console = *console_owner;
  if (!plain_lines_reason.empty()) write_record(console, " " + plain_lines_reason);

  SystemClock clock;
  BellSpeaker speaker(console);
  ConfiguredPrinter printer(settings.printer, host.path);
  SystemShell shell(console, host.shell);
  // The graphics kit opens its display (and loads SDL2) only when a plot opens.
  KitOptions kit_options;
  kit_options.snapshot_folder = settings.snapshots;
  const bool window = settings.display != "headless" && host.desktop;
  const bool wayland = host.wayland_display;
  kit_options.open_display = [window, wayland] { return open_best_display(window, wayland); };
  FramebufferKit graphics(console, std::move(kit_options));
  // A spool command prints images itself; a device or file gets ESC/P.
  PortScreenPrinter screen_printer(printer, printer.is_command() ? PrintForm::png : PrintForm::escp);
  graphics.set_screen_printer(&screen_printer);
  Platform platform{&console, &clock, &speaker, &printer, &shell, &graphics};

  auto run = std::make_unique<Run>(platform);
  run->settings = settings;
  run->arguments.emplace_back(argv[0]);
  for (const std::string& word : options.words) run->arguments.push_back(word);

  int code = 0;
  std::optional<std::string> stopped;
  try {
    start_up(*run);
    code = run_main_sequence(*run);
  } catch (const RunStop& stop) {
    if (console.line_open) console.end_line();
    write_record(console, " " + stop.message);
    code = stop.exit_code;
    stopped = stop.message;
  } catch (const std::exception& e) {
    // Nothing of the program throws these; the terminal must still come back
    // and the operator see why the run ended.
    if (console.line_open) console.end_line();
    write_record(console, std::string(" Program error: ") + e.what());
    code = 3;
    stopped = std::string("program error: ") + e.what();
  }
  const int flush_error = std::fflush(stdout) != 0 ? errno : 0;
  console.shutdown();
  code = with_standard_output_checked(code, flush_error);
  if (batch) std::fprintf(stderr, "%s\n", batch_outcome_line(*run, stopped).c_str());
  return code;
}
