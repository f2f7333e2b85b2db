// The BUFR file beside the report: the report's name with ".bufr" added.
// The message is made as bytes before anything is written, written in one
// set with the report by the output stage (so an older cast's message never
// stands beside a new report), and its outcome shown after the report.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/libraries/eccodes_library.h"
#include "platform/os/files.h"
#include "state/run.h"
#include "support/output_stage.h"

namespace profsnd {

// T931231.023 gives T931231.023.bufr.
std::string bufr_file_name(const StationHeader& h);

// The cast's message, made and not yet written.
struct BufrOutput {
  std::string name;                  // the file it goes to
  std::optional<std::string> bytes;  // none when no message was made
  std::vector<std::string> notes;    // a console record for each value set missing
  std::string failure;               // why no message could be made; empty when it was
  std::string refusal;               // why none was made though nothing failed (no ship)
  std::string remark;                // what the batch outcome line adds (a missing centre)
};

// Loads ecCodes and encodes the cast's message.
BufrOutput make_bufr_output(Run& run);
// The same with a library already loaded, or none (nullptr) and the reason.
BufrOutput make_bufr_output(Run& run, const EccodesApi* api, const std::string& why);

// The message as a product of the pass's output stage; with
// asked false, only the name, so that an older cast's message goes.
Product bufr_product(const BufrOutput& message);
Product unasked_bufr_product(const StationHeader& h);

// The message alone: made, written and shown; when it could not be made or
// written, the error, and the run ends with exit code 1.
void write_bufr_output(Run& run);
void write_bufr_output(Run& run, const EccodesApi* api, const std::string& why);

}  // namespace profsnd
