// The column-name table. Names are matched exactly, case as written: the
// maker's short names carry the unit in their last letters (prDE is psi,
// t090F Fahrenheit), so a prefix match would take the wrong unit.
#include "profile/column_names.h"

#include <array>
#include <cmath>

#include "profile/practical_salinity.h"
#include "runtime/edit_format.h"
#include "runtime/fixed_text.h"

namespace profsnd {

namespace {

struct NameEntry {
  std::string_view name;
  double scale;  // to the program's unit
};

// Sea pressure in decibars.
constexpr std::array<NameEntry, 5> kPressureNames = {
    {{"prDM", 1.0}, {"prM", 1.0}, {"prSM", 1.0}, {"prdM", 1.0}, {"pr", 1.0}}};
// Depth: salt or fresh water, metres or feet.
constexpr std::array<NameEntry, 6> kDepthNames = {{{"depSM", 1.0},
                                                   {"depSF", 0.3048},
                                                   {"depFM", 1.0},
                                                   {"depFF", 0.3048},
                                                   {"depS", 1.0},
                                                   {"depF", 1.0}}};
// Degrees Celsius; the scale entry is 1 for ITS-90 and 0 for IPTS-68.
constexpr std::array<NameEntry, 6> kTemperatureNames = {{{"t090C", 1.0},
                                                         {"t068C", 0.0},
                                                         {"t190C", 1.0},
                                                         {"tv290C", 1.0},
                                                         {"t090", 1.0},
                                                         {"t068", 0.0}}};
constexpr std::array<NameEntry, 2> kSalinityNames = {{{"sal00", 1.0}, {"sal11", 1.0}}};
// Conductivity to mS/cm.
constexpr std::array<NameEntry, 4> kConductivityNames = {
    {{"c0S/m", 10.0}, {"c0mS/cm", 1.0}, {"c0uS/cm", 0.001}, {"c1S/m", 10.0}}};

template <std::size_t N>
const NameEntry* find_name(const std::array<NameEntry, N>& table, std::string_view name) {
  for (const NameEntry& e : table)
    if (e.name == name) return &e;
  return nullptr;
}

// A field's value; nullopt when blank, unconvertible or the missing-value
// flag (which Sea-Bird writes as a tiny number such as -9.990e-29, and which
// would otherwise pass as a measurement of zero).
std::optional<double> field_value(const std::vector<std::string_view>& fields, int index,
                                  std::optional<double> bad_flag) {
  if (index < 0 || static_cast<std::size_t>(index) >= fields.size()) return std::nullopt;
  std::string_view text = fields[static_cast<std::size_t>(index)];
  if (trimmed_length(text) == 0) return std::nullopt;
  auto v = read_f_field(text, 0);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  if (bad_flag && std::fabs(*v - *bad_flag) <= std::fabs(*bad_flag) * 1e-6) return std::nullopt;
  return v;
}

}  // namespace

std::string named_temperature_scale(const DataColumns& columns) {
  return columns.temperature >= 0 && !columns.temperature_its90 ? "IPTS-68" : "";
}

DataColumns find_data_columns(const std::vector<std::string>& names) {
  DataColumns c;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int index = static_cast<int>(i);
    const std::string_view name = trimmed(names[i]);
    if (c.pressure < 0 && find_name(kPressureNames, name)) c.pressure = index;
    if (const NameEntry* e = find_name(kDepthNames, name); e && c.depth < 0) {
      c.depth = index;
      c.depth_to_metres = e->scale;
    }
    if (const NameEntry* e = find_name(kTemperatureNames, name); e && c.temperature < 0) {
      c.temperature = index;
      c.temperature_its90 = e->scale != 0.0;
    }
    if (c.salinity < 0 && find_name(kSalinityNames, name)) c.salinity = index;
    if (const NameEntry* e = find_name(kConductivityNames, name); e && c.conductivity < 0) {
      c.conductivity = index;
      c.conductivity_to_ms = e->scale;
    }
  }
  return c;
}

std::string missing_column_reason(const DataColumns& columns) {
  if (columns.temperature < 0) return "no temperature column";
  if (columns.vertical() < 0) return "no pressure or depth column";
  return "";
}

std::string missing_column_message(const DataColumns& columns, std::string_view file_name) {
  std::string reason = missing_column_reason(columns);
  if (reason.empty()) return "";
  reason[0] = 'N';
  return " *** ERROR " + reason + " in: " + std::string(trimmed(file_name));
}

std::optional<LevelValues> level_from_fields(const DataColumns& columns,
                                             const std::vector<std::string_view>& fields,
                                             std::optional<double> bad_flag) {
  auto vertical = field_value(fields, columns.vertical(), bad_flag);
  auto temperature = field_value(fields, columns.temperature, bad_flag);
  if (!vertical || !temperature) return std::nullopt;
  LevelValues level;
  level.depth = static_cast<float>(columns.pressure >= 0 ? *vertical
                                                         : *vertical * columns.depth_to_metres);
  level.temperature = static_cast<float>(*temperature);
  if (columns.salinity >= 0) {
    auto salinity = field_value(fields, columns.salinity, bad_flag);
    if (!salinity) return std::nullopt;
    level.salinity = static_cast<float>(*salinity);
  } else if (columns.conductivity >= 0) {
    auto conductivity = field_value(fields, columns.conductivity, bad_flag);
    if (!conductivity) return std::nullopt;
    const double t68 = columns.temperature_its90 ? t68_from_t90(*temperature) : *temperature;
    // Without a pressure column the depth in metres stands in for the
    // pressure in decibars; the two differ by about 1%, which moves the
    // salinity by far less than the sensor's accuracy.
    const double pressure = columns.pressure >= 0 ? *vertical : level.depth;
    level.salinity = static_cast<float>(
        practical_salinity(*conductivity * columns.conductivity_to_ms, t68, pressure));
  }
  return level;
}

std::vector<std::string_view> split_commas(std::string_view line) {
  std::vector<std::string_view> fields;
  split_commas(line, fields);
  return fields;
}

void split_commas(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return;
    }
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace profsnd
