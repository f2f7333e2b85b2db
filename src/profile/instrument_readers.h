// The header readers, one per input type. Each reads the header of the open
// data file into the station header and hands the rest of the file to the
// profile loader (the Sea-Bird pair's data file is loaded by the main
// sequence).
#pragma once

#include "state/run.h"

namespace profsnd {

void read_fixed_header(Run& run);     // fixed_reader.cpp
void read_seabird_header(Run& run);   // seabird_reader.cpp
// The header of a .cnv file: the keys of the .HDR file and the "Lat:" and
// "Lon:" labels; the cast's time from the NMEA UTC line (GMT), else the
// instrument's start time, else the upload time, the line used echoed.
void read_cnv_header(Run& run);       // seabird_reader.cpp
void read_tsk_header(Run& run);       // tsk_reader.cpp
void read_sippican_header(Run& run);  // sippican_reader.cpp

}  // namespace profsnd
