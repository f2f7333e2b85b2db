#pragma once
#include "profile/run.h"
namespace profsnd {
// Builds the TESAC report from the shared records, writes it to the output
// file, shows it, and sets status (0 written, 1 failed).
void encode_tesac(Run& run);
}  // namespace profsnd
