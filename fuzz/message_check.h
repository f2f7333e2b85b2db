// The check the --bufr fuzz target makes on the BUFR message beside a
// report, decoded through the program's own ecCodes layer.
#pragma once

#include <string_view>

#include "platform/libraries/eccodes_library.h"
#include "report_check.h"

namespace profsnd::fuzzing {

// Null when the message decodes to a possible date (a year from 1950 to
// latest_year), time and position, the station of the report beside it,
// and levels within limits when they are given; otherwise what is wrong.
// Values the message holds as missing are not tested.
const char* message_fault(const EccodesApi& api, std::string_view bytes, const ReportStation& report,
                          const ReportLimits* limits, int latest_year);

}  // namespace profsnd::fuzzing
