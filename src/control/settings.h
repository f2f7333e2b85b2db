// The settings of a run, as the main sequence reaches them: start-up, the
// command line with the questions for missing settings, and the limits and
// tolerances dialog.
#pragma once

#include "control/command_line.h"
#include "control/limits_dialog.h"
#include "control/startup.h"
