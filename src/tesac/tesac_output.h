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

// Names the output file when no name was given. False, with the reason
// shown and status 1, when the name is one of the pass's input files.
bool name_tesac_output(Run& run);

// The report's file in a set of files written together: the output name
// and the one line of the report.
SetFile tesac_output_file(const Run& run, const TesacMessage& message);

// Whether the report's file was written; when it was not, the error is
// shown and status set to 1.
bool tesac_output_written(Run& run, const FileWritten& outcome);

// Shows the station, the table of the selected levels and the report, and
// sets status 0.
void show_tesac_output(Run& run, const TesacMessage& message);

// The report alone: named, written (replacing any earlier file whole) and
// shown; status 0 when the file was written, 1 when it could not be
// created or written. The main sequence writes it with its BUFR message.
void write_tesac_output(Run& run, const TesacMessage& message);

}  // namespace profsnd
