#include "main_sequence_harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "control/main_sequence.h"
#include "control/startup.h"
#include "message_check.h"
#include "report_check.h"
#include "runtime/run_stop.h"
#include "testkit/test_run.h"

namespace profsnd::fuzzing {

namespace {

constexpr std::string_view kCallSign = "FUZZCALL";
constexpr std::string_view kReportName = "OUT.DAT";

// Two passes whatever the first gives: the first with the whole trace shown
// (every limit test off), the second (after "Y" to the change question)
// with the default limits, so the unfiltered values and the cuts both reach
// the selection and the encoder, and the limits the run ends with are those
// of the pass that wrote the report when the last pass wrote it. The first
// pass answers Y to the plot (the run has no graphics kit, so the view
// returns at once) and Y to the change question, so that the change
// question gets its Y whether or not the pass came as far as the plot.
// Blank lines before each question answer the pauses and key waits of a
// pass; a yes/no question passes over the ones left.
constexpr std::string_view kAnswers =
    "Y\n"                             // Show entire trace
    "\n\n\n\n\n\n\n\n"                // pauses
    "Y\n"                             // Plot profiles, or the change question
    "\n\n\n\n"                        // the report's "Hit ENTER to continue"
    "Y\n"                             // Change tolerences and/or limits
    "\n\n"                            // the two tolerances: defaults
    "N\n"                             // Show entire trace
    "\n\n\n\n\n\n\n\n\n\n"            // the ten limits: defaults
    "\n\n\n\n\n\n\n\n"                // pauses
    "N\n"                             // Plot profiles, or the change question
    "\n\n\n\n"                        // "Hit ENTER to continue"
    "N\n";                            // Change tolerences and/or limits

// The limits the report was made with when the run's last pass wrote it:
// the run keeps the name of the report its last pass wrote (never the
// transcript, which echoes the input file's own lines).
std::optional<ReportLimits> limits_of_last_report(const Run& run) {
  if (written_report(run).empty()) return std::nullopt;
  const QcLimits& l = run.limits;
  return ReportLimits{{l[kMinDepth], l[kMaxDepth]}, {l[kMinTemp], l[kMaxTemp]}, {l[kMinSalt], l[kMaxSalt]}};
}

[[noreturn]] void bad_output(const char* what, const char* fault, const std::string& text) {
  std::fprintf(stderr, "Bad %s (%s): [%s]\n", what, fault, text.c_str());
  std::abort();
}

const EccodesApi& eccodes() {
  static const EccodesApi* api = [] {
    std::string why;
    const EccodesApi* loaded = load_eccodes(why);
    if (!loaded) {
      std::fprintf(stderr, "The --bufr target needs ecCodes: %s\n", why.c_str());
      std::abort();
    }
    return loaded;
  }();
  return *api;
}

// Cuts the pair input at its mark line: the header before it, the data
// after it.
bool split_pair(std::string_view input, std::string& header, std::string& data) {
  const std::string mark = "\n" + std::string(kPairMark) + "\n";
  std::size_t at = input.find(mark);
  if (at == std::string_view::npos) {
    header = input;
    return false;
  }
  header = input.substr(0, at + 1);
  data = input.substr(at + mark.size());
  return true;
}

// The folder every input runs in: made once, emptied before each input.
const testing::TempDir& work_folder() {
  static const testing::TempDir* dir = new testing::TempDir();
  return *dir;
}

void empty_folder(const std::string& path) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path, ec))
    std::filesystem::remove_all(entry.path(), ec);
}

bool show_transcript() {
  static const bool show = std::getenv("PROFSND_FUZZ_SHOW") != nullptr;
  return show;
}

}  // namespace

void run_main_sequence_on(const FuzzCase& fuzz_case, const std::uint8_t* data, std::size_t size) {
  const testing::TempDir& dir = work_folder();
  empty_folder(dir.path());
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string name(fuzz_case.input_name);
  if (name.find('.') == std::string::npos) {
    std::string header, rows;
    bool with_data = split_pair(input, header, rows);
    dir.write(name + ".HDR", header);
    if (with_data) dir.write(name + ".ASC", rows);
  } else {
    dir.write(name, std::string(input));
  }

  std::optional<ReportLimits> limits;
  int latest_year = 0;
  {
    testing::ChangeDir in_folder(dir.path());
    // The scripted shell only records what a pause would run; nothing is
    // started.
    testing::TestRun t(std::string(fuzz_case.first_answers) + std::string(kAnswers));
    t.run.arguments = {"profsnd",
                       name,
                       std::string(fuzz_case.depth_units),
                       std::string(fuzz_case.salinity_accurate),
                       std::string(kCallSign),
                       std::string(kReportName),
                       ".01",
                       ".04"};
    t.run.settings.write_bufr = fuzz_case.bufr;
    // The shoreline of the position test from its mapped cache, made by the
    // first run: reading it through libnetcdf at every run would cost a
    // hundred times the run.
    t.run.settings.cache_folder = "/tmp/profsnd-fuzz-cache";
    try {
      start_up(t.run);
      run_main_sequence(t.run);
    } catch (const RunStop&) {
      // A refused file, a run-time conversion error or the end of the
      // answers: the program's own ways to end a run.
    }
    const std::string transcript = t.transcript();
    limits = limits_of_last_report(t.run);
    // A year may be one after the clock's, the run's or the machine's.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    latest_year = std::max(utc.tm_year + 1900, t.clock.now.year) + 1;
    // To see what a run did with one input: PROFSND_FUZZ_SHOW=1 TARGET FILE.
    if (show_transcript()) std::fprintf(stderr, "%s\n", transcript.c_str());
  }

  // Nothing but the input, the report, its message and the configuration:
  // a temporary file left behind is debris of a write.
  const std::string message_name = std::string(kReportName) + ".bufr";
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(name, 0) != 0 && file != kReportName && file != "CFSYS.CFG" &&
        !(fuzz_case.bufr && file == message_name)) {
      std::fprintf(stderr, "The run left %s in its folder.\n", file.c_str());
      std::abort();
    }
  }
  const std::string report_path = dir.file(std::string(kReportName));
  const std::string message_path = dir.file(message_name);
  if (!std::filesystem::exists(report_path)) {
    if (std::filesystem::exists(message_path)) bad_output("message", "no report beside it", "");
    return;
  }
  const std::string report = testing::read_text(report_path);
  if (const char* fault = report_fault(report, kCallSign, limits ? &*limits : nullptr))
    bad_output("report", fault, report);
  if (!std::filesystem::exists(message_path)) return;
  const std::string message = testing::read_text(message_path);
  if (const char* fault = message_fault(eccodes(), message, *report_station(report),
                                        limits ? &*limits : nullptr, latest_year))
    bad_output("message", fault, report);
}

}  // namespace profsnd::fuzzing
