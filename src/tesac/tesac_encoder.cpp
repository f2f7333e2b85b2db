#include "tesac/tesac_encoder.h"
#include "runtime/console_records.h"
namespace profsnd {
// Not built yet: writes no report.
void encode_tesac(Run& run) {
  write_record(run.console(), " *** The TESAC report is not built yet.");
  run.header.status = 1;
}
}  // namespace profsnd
