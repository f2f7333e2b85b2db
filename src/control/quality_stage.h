// The quality-control stage of a pass: the checks of qc/quality_checks on
// the levels kept after the cuts (depths in metres), the records that list
// the flagged levels and the position, and what qc-action makes of them.
#pragma once

#include "qc/quality_checks.h"
#include "state/run.h"

namespace profsnd {

// Checks the cast of the pass, fills run.level_flags, lists the flagged
// levels on the console and keeps the summary for the batch outcome line.
// Under qc-action drop the levels flagged bad leave the profile; under
// refuse a level flagged bad or a position on land refuses the report
// (false; the pass's refusal reason says why). position: what the coastline
// found for the cast's position.
bool run_quality_stage(Run& run, const PositionAtSea& position);

}  // namespace profsnd
