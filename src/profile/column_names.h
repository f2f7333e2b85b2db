// The short names by which Sea-Bird files name their data columns (the
// "# name" lines of a .cnv file, the heading of a comma-separated export),
// the choice of the depth, temperature and salinity columns among them, and
// the reading of one data row through that choice.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qc/profile_loader.h"

namespace profsnd {

// Column indexes (counted from 0) of the quantities a profile needs, -1 when
// the file has no such column.
struct DataColumns {
  int pressure = -1;
  int depth = -1;
  int temperature = -1;
  int salinity = -1;
  int conductivity = -1;
  double depth_to_metres = 1.0;     // 0.3048 for depths in feet
  double conductivity_to_ms = 1.0;  // to mS/cm
  bool temperature_its90 = true;    // else IPTS-68

  // The first column of the profile: pressure when there is one.
  int vertical() const { return pressure >= 0 ? pressure : depth; }
  // 'D' for pressure in decibars, 'M' for depth in metres.
  char vertical_code() const { return pressure >= 0 ? 'D' : 'M'; }
  bool derives_salinity() const { return salinity < 0 && conductivity >= 0; }
  bool temperature_only() const { return salinity < 0 && conductivity < 0; }
};

// Chooses the columns from their short names (names[i] names column i): the
// first column whose name is in each quantity's list.
DataColumns find_data_columns(const std::vector<std::string>& names);

// The temperature scale the columns name when it is not ITS-90 ("IPTS-68"
// for t068C), for the picture's axis; empty otherwise.
std::string named_temperature_scale(const DataColumns& columns);

// Why the columns cannot give a profile, as the console record that refuses
// the file (file_name is the input name); empty when they can.
std::string missing_column_message(const DataColumns& columns, std::string_view file_name);
// The same in a few words ("no temperature column"); empty when they can.
std::string missing_column_reason(const DataColumns& columns);

// One level from the fields of a data row (fields[i] is the text of column
// i). Salinity is computed from conductivity when the file has no salinity
// column. nullopt when a needed field is missing, blank, does not convert or
// holds the file's missing-value flag.
std::optional<LevelValues> level_from_fields(const DataColumns& columns,
                                             const std::vector<std::string_view>& fields,
                                             std::optional<double> bad_flag);

// The fields of a comma-separated line (blanks kept).
std::vector<std::string_view> split_commas(std::string_view line);
// The same into fields, which keeps its storage from one line to the next.
void split_commas(std::string_view line, std::vector<std::string_view>& fields);

}  // namespace profsnd
