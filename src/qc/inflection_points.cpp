#include "qc/inflection_points.h"
#include "runtime/console_records.h"
namespace profsnd {
// Not built yet: selects nothing.
void select_inflection_points(Run& run, int) {
  write_record(run.console(), " *** Significant level selection is not built yet.");
  run.header.point_count = 0;
}
}  // namespace profsnd
