#include "plot/profile_view.h"
#include "runtime/console_records.h"
namespace profsnd {
// Not built yet.
void run_profile_view(Run& run) {
  write_record(run.console(), " *** The profile plot is not built yet.");
}
}  // namespace profsnd
