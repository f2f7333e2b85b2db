#include "profile/instrument_readers.h"
namespace profsnd {
void read_fixed_header(Run& run) { run.header.status = 1; }
}  // namespace profsnd
