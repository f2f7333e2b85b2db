// CFSYS.CFG: the system configuration, 36 little-endian 16-bit words (72
// bytes) in the current folder. Read once at start-up, written back after
// each XCTD file so that the drop number survives from one run to the next.
#pragma once

#include <string>

#include "state/run.h"

namespace profsnd {

inline constexpr std::string_view kConfigName = "CFSYS.CFG";

// Loads CFSYS.CFG into the configuration. Returns 0 on success, 1 when there
// is no such file or it cannot be opened (the configuration keeps its
// values; a file that is there and cannot be opened leaves its error in
// Run::config_read_error), else the read's error or end-of-file code; a
// short file loads the words it holds.
int load_config(Run& run);

// Writes the configuration to CFSYS.CFG, creating it when missing. Returns 0
// on success, else the open or write error code; a failure shows the I/O
// warning. The old file stays whole when the write fails. A file that could
// not be read is not written (its error is returned, without the warning).
int save_config(Run& run);

// The 72-byte image: file word 0 from its own cell, then words 1 to 35.
std::string config_image(const SystemConfig& config);

}  // namespace profsnd
