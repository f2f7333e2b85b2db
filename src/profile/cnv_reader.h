// Sea-Bird .cnv files, header and data in one file: the header keys as in
// the .HDR file, the columns named by the "# name N = short: long" lines, and
// the data rows after *END* in right-aligned columns of 11 characters that
// may touch each other.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/run.h"

namespace profsnd {

// The short name of a "# name N = short: long" line, with N; nullopt for any
// other line.
struct CnvColumnName {
  int index;
  std::string short_name;
};
std::optional<CnvColumnName> parse_cnv_name_line(std::string_view line);

// The fields of a data row: column i is characters 11*i to 11*i+10; a row
// shorter than the columns gives empty fields.
// fields keeps its storage from one row to the next.
void cnv_fields(std::string_view row, int column_count, std::vector<std::string_view>& fields);

// Reads the open .cnv file: the header keys (upload time, position, time
// zone, with their echoes and checks), the column table, and the data rows
// into the profile through the loader. A file without a temperature column,
// without a pressure or depth column, or without its *END* line is refused
// with a message and status 1. vertical_code becomes 'D' for pressure, 'M'
// for depth.
void read_cnv_file(Run& run);

}  // namespace profsnd
