// The one line a batch run ends with on standard error, for the script that
// runs it: the input and what the run made of it.
#pragma once

#include <optional>
#include <string>

#include "state/run.h"

namespace profsnd {

// "profsnd: CAST.EDF: report T931231.023, 24 levels 2.0-798.0 m" (with
// " and message T931231.023.bufr" after the report's name when one was
// written, and "; no message: REASON" at the end when one was asked for and
// not written), or "profsnd: CAST.EDF: no report: REASON". The input is
// argument A as given ("-" when there is none); the levels are the
// report's, their depth range in metres. Each warning of the pass follows
// as "; warning: TEXT". stop_message: the message of a
// stop that ended the run, if one did; it gives the reason when no step of
// the pass said why.
std::string batch_outcome_line(const Run& run, const std::optional<std::string>& stop_message);

}  // namespace profsnd
