// The BUFR file beside the report: the report's name with ".bufr" added,
// written whole like the report, only after the report itself was written.
#pragma once

#include <string>

#include "platform/eccodes_library.h"
#include "state/run.h"

namespace profsnd {

// T931231.023 gives T931231.023.bufr.
std::string bufr_file_name(const StationHeader& h);

// Loads ecCodes, encodes the cast's message and writes it, with a console
// record for each value set missing and " BUFR output is: " and the name.
// When the library is missing or the file cannot be made, the error is
// shown and the run ends with exit code 1 (the report stays written).
void write_bufr_output(Run& run);
// The same with a library already loaded, or none (nullptr) and the reason.
void write_bufr_output(Run& run, const EccodesApi* api, const std::string& why);

}  // namespace profsnd
