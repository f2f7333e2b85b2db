// The quality-control stage of a pass: the checks of qc/quality_checks on
// the levels kept after the cuts (depths in metres), the records that list
// the flagged levels and the position, and what qc-action makes of them.
#pragma once

#include <optional>
#include <string>

#include "qc/coastline.h"
#include "qc/quality_checks.h"
#include "state/run.h"

namespace profsnd {

// The coastline of a run, read the first time a position is tested and
// kept for the passes after.
struct CoastlineCache {
  bool tried = false;
  std::optional<Coastline> coastline;
};

// Whether the cast's position is at sea, by the coastline of the run (read
// now when this is the first test); not evaluated when the test is off or
// the coastline cannot be read, which one record says, naming the package,
// the first time.
PositionAtSea test_position_at_sea(Run& run, CoastlineCache& cache);

// Checks the cast of the pass, fills run.level_flags, lists the flagged
// levels on the console and keeps the summary for the batch outcome line.
// Under qc-action drop the levels flagged bad leave the profile; under
// refuse a level flagged bad or a position on land refuses the report
// (false; the pass's refusal reason says why). position: what the coastline
// found for the cast's position.
bool run_quality_stage(Run& run, const PositionAtSea& position);

}  // namespace profsnd
