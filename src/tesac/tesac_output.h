// The TESAC output: the file the transmission system picks up, and the
// operator's view of the station, the selected levels and the report.
#pragma once

#include <string>

#include "state/run.h"
#include "tesac/tesac_encoder.h"

namespace profsnd {

// The output name made from the cast's date and hour: T931231.023 for
// 31 December 1993, 23 h.
std::string generated_output_name(const StationHeader& h);

// Names the output file when no name was given, writes the report into it as
// one line (replacing any earlier file whole), shows the station, the table
// of the selected levels and the report, and sets status: 0 when the file
// was written, 1 when it could not be created or written.
void write_tesac_output(Run& run, const TesacMessage& message);

}  // namespace profsnd
