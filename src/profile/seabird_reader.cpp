#include "profile/instrument_readers.h"
#include "runtime/console_records.h"

namespace profsnd {

// Not built yet: says so and reads nothing.
void read_seabird_header(Run& run) {
  write_record(run.console(), " *** This input type is not supported yet.");
  run.header.status = 1;
}

}  // namespace profsnd
