// The Sea-Bird "ASCII out" export as the data file of the Sea-Bird pair: a
// first line of comma-separated short names (t090C,c0S/m,prM,...) and then
// one comma-separated row per level.
#pragma once

#include <optional>
#include <string_view>

#include "profile/column_names.h"
#include "state/run.h"

namespace profsnd {

// The columns of a comma-separated heading of short names; nullopt when the
// line is not one (no comma, or no name of the table), as the heading of the
// 11-character layout is not.
std::optional<DataColumns> parse_ascii_export_heading(std::string_view line);

// When the open data file begins with such a heading: loads its rows through
// the loader (vertical_code 'D' for pressure, 'M' for depth; a file without
// temperature or without pressure and depth is refused with a message and
// status 1) and returns true. Otherwise leaves the file at its first line
// and returns false.
bool read_ascii_export(Run& run);

}  // namespace profsnd
