// The TESAC output: the file the transmission system picks up, and the
// operator's view of the station, the selected levels and the report.
#pragma once

#include <string>

#include "state/run.h"
#include "support/output_stage.h"
#include "tesac/tesac_encoder.h"

namespace profsnd {

// The output name made from the cast's date and hour: T931231.023 for
// 31 December 1993, 23 h.
std::string generated_output_name(const StationHeader& h);

// Names the output file when no name was given. False, with the reason
// shown and status 1, when the name is one of the pass's input files.
bool name_tesac_output(Run& run);

// The report as the first product of a pass's output stage: its file and
// one line, and once the set is in place the station, the table of the
// selected levels and the report (status 0).
Product tesac_product(const Run& run, const TesacMessage& message);

// The report alone: named, written (replacing any earlier file whole) and
// shown; status 0 when the file was written, 1 when it could not be
// created or written. The main sequence writes it with its other products.
void write_tesac_output(Run& run, const TesacMessage& message);

}  // namespace profsnd
