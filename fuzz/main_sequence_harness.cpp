#include "main_sequence_harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "control/main_sequence.h"
#include "control/startup.h"
#include "report_check.h"
#include "runtime/run_stop.h"
#include "testkit/test_run.h"

namespace profsnd::fuzzing {

namespace {

constexpr std::string_view kCallSign = "FUZZCALL";
constexpr std::string_view kReportName = "OUT.DAT";

// Two passes whatever the first gives: the first with the default limits,
// the second (after "Y" to the change question) with the whole trace shown,
// so the cuts and the unfiltered values both reach the selection and the
// encoder. The first pass answers Y to the plot (the run has no graphics
// kit, so the view returns at once) and Y to the change question, so that
// the change question gets its Y whether or not the pass came as far as the
// plot. Blank lines before each question answer the pauses and key waits of
// a pass; a yes/no question passes over the ones left.
constexpr std::string_view kAnswers =
    "N\n"                             // Show entire trace
    "\n\n\n\n\n\n\n\n\n\n"            // the ten limits: defaults
    "\n\n\n\n\n\n\n\n"                // pauses
    "Y\n"                             // Plot profiles, or the change question
    "\n\n\n\n"                        // the report's "Hit ENTER to continue"
    "Y\n"                             // Change tolerences and/or limits
    "\n\n"                            // the two tolerances: defaults
    "Y\n"                             // Show entire trace
    "\n\n\n\n\n\n\n\n"                // pauses
    "N\n"                             // Plot profiles, or the change question
    "\n\n\n\n"                        // "Hit ENTER to continue"
    "N\n";                            // Change tolerences and/or limits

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
    try {
      start_up(t.run);
      run_main_sequence(t.run);
    } catch (const RunStop&) {
      // A refused file, a run-time conversion error or the end of the
      // answers: the program's own ways to end a run.
    }
    // To see what a run did with one input: PROFSND_FUZZ_SHOW=1 TARGET FILE.
    if (show_transcript()) std::fprintf(stderr, "%s\n", t.transcript().c_str());
  }

  // Nothing but the input, the report and the configuration: a temporary
  // file left behind is debris of a write.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(name, 0) != 0 && file != kReportName && file != "CFSYS.CFG") {
      std::fprintf(stderr, "The run left %s in its folder.\n", file.c_str());
      std::abort();
    }
  }
  const std::string report_path = dir.file(std::string(kReportName));
  if (std::filesystem::exists(report_path)) {
    const std::string report = testing::read_text(report_path);
    if (const char* fault = report_fault(report, kCallSign)) {
      std::fprintf(stderr, "Bad report (%s): [%s]\n", fault, report.c_str());
      std::abort();
    }
  }
}

}  // namespace profsnd::fuzzing
