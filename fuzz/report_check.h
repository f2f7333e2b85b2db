// The check the fuzz targets make on every report a run writes.
#pragma once

#include <string_view>

namespace profsnd::fuzzing {

// Null when file is one line as the encoder writes it: KKXX, the date,
// time, position and indicator groups, a group of depth, temperature and
// (unless the indicator says none was measured) salinity for each of 1 to
// 25 levels, then call_sign padded to nine characters, and a line end.
// Otherwise what is wrong with it.
const char* report_fault(std::string_view file, std::string_view call_sign);

}  // namespace profsnd::fuzzing
