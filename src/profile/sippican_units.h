// The units of a Sippican file, metric or English: told by the units line
// when its value is one of the words the MK21 software writes, else by the
// units in the names of the depth and temperature fields. A file that tells
// neither, or whose two sources disagree, is refused: converting by a guess
// would put every depth and temperature of the report out by a factor.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "state/run.h"

namespace profsnd {

enum class UnitSystem { unknown, metric, english };

// "Metric" or "English", in any case; unknown for any other value ("SI").
UnitSystem units_word(std::string_view value);

// The unit in a field name: "Depth (m)" or "Depth (ft)"; "Temperature (C)"
// or "Temperature (F)", with or without the degree sign, written in UTF-8
// or Windows-1252. unknown when the name holds none of them.
UnitSystem depth_name_units(std::string_view name);
UnitSystem temperature_name_units(std::string_view name);

struct UnitsSources {
  std::string units_line;  // the units line as the file writes it; empty when there is none
  UnitSystem line_units = UnitSystem::unknown;  // what its value tells
  std::string depth_name;        // the depth field's name; empty when the file names none
  std::string temperature_name;  // the temperature field's name
};

// True for metric, false for English. When the sources tell nothing, or
// tell both, writes the error naming the units line and the field names
// (file is the input file's name), notes the pass's refusal and gives
// nullopt.
std::optional<bool> decide_units(Run& run, const UnitsSources& sources, std::string_view file);

}  // namespace profsnd
