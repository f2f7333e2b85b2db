/*
 * Finds the input file an output name would overwrite by asking the file system whether both
 * resolved names reach one file.
 */
#include "support/input_guard.h"

#include <filesystem>
#include <system_error>

#include "platform/os/files.h"
#include "runtime/console_records.h"

namespace profsnd {

bool names_same_file(std::string_view a, std::string_view b) {
  std::error_code error;
  const bool same = std::filesystem::equivalent(resolve_dos_path(a), resolve_dos_path(b), error);
  // An output that does not exist yet matches no input, whether that comes back as false or as an
  // error.
  return !error && same;
}

std::optional<std::string> input_replaced_by(const Run& run, std::string_view output) {
  for (const std::string& input : run.input_files)
    if (names_same_file(input, output)) return input;
  return std::nullopt;
}

void report_input_replaced(Run& run, std::string_view input) {
  write_record(run.console(), " *** ERROR The report would replace the input file: " + std::string(input));
}

}  // namespace profsnd
