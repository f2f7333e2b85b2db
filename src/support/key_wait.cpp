#include "runtime/console_records.h"
#include "support/yes_no.h"

namespace profsnd {

Key wait_key(Run& run) { return read_key_or_stop(run.console()); }

}  // namespace profsnd
