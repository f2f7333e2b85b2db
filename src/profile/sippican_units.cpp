// Metric or English for a Sippican file, from its units line and its field
// names, and the refusal of a file whose units cannot be known.
#include "profile/sippican_units.h"

#include <utility>

#include "platform/console/unicode_text.h"
#include "runtime/console_records.h"
#include "runtime/fixed_text.h"

namespace profsnd {

namespace {

// Each source of units is reduced to a UnitSystem: the value of the units line through units_word,
// a field name through the text in its last parentheses. decide_units sets these side by side and
// answers only when at least one is known and no two known ones differ. Otherwise it writes three
// console records, notes the refusal and marks the run's header before it returns nullopt. Words
// are compared whole, without regard to ASCII case or outer blanks.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string_view strip(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // A carriage return is dropped at the end only, so the last word of a line ended by CR LF still
  // compares equal.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The text between the last pair of parentheses of a field name, as UTF-8
// and without a leading degree sign: "Temperature (°C)" gives "C".
std::string unit_of(std::string_view name) {
  const std::string text = file_text_to_utf8(name);
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return {};
  // The search runs backwards from the closing parenthesis, so "Depth (raw) (m)" gives "m".
  const std::size_t open = text.rfind('(', close);
  if (open == std::string::npos) return {};
  std::string_view unit = strip(std::string_view(text).substr(open + 1, close - open - 1));
  constexpr std::string_view kDegree = "\xC2\xB0";
  // The sign is two bytes in UTF-8, so this test has to follow the conversion of the name.
  if (unit.substr(0, kDegree.size()) == kDegree) unit.remove_prefix(kDegree.size());
  // unit points into the local text, so a copy is returned.
  return std::string(unit);
}

UnitSystem name_units(std::string_view name, std::string_view metric_unit,
                      std::string_view english_unit) {
  const std::string unit = unit_of(name);
  // A name without parentheses gives an empty unit, which differs in length from both words and
  // ends as unknown.
  if (same_word(unit, metric_unit)) return UnitSystem::metric;
  if (same_word(unit, english_unit)) return UnitSystem::english;
  return UnitSystem::unknown;
}

const char* told(UnitSystem u, const char* none) {
  switch (u) {
    case UnitSystem::metric:
      return "metric";
    case UnitSystem::english:
      return "English";
    case UnitSystem::unknown:
      break;
  }
  return none;
}

std::string quoted(std::string_view text) { return "\"" + file_text_to_utf8(strip(text)) + "\""; }

}  // namespace

UnitSystem units_word(std::string_view value) {
  value = strip(value);
  if (same_word(value, "Metric")) return UnitSystem::metric;
  if (same_word(value, "English")) return UnitSystem::english;
  return UnitSystem::unknown;
}

UnitSystem depth_name_units(std::string_view name) { return name_units(name, "m", "ft"); }

UnitSystem temperature_name_units(std::string_view name) { return name_units(name, "C", "F"); }

std::optional<bool> decide_units(Run& run, const UnitsSources& sources, std::string_view file) {
  const UnitSystem depth = depth_name_units(sources.depth_name);
  const UnitSystem temperature = temperature_name_units(sources.temperature_name);
  const UnitSystem names = depth != UnitSystem::unknown ? depth : temperature;
  const bool names_agree =
      depth == UnitSystem::unknown || temperature == UnitSystem::unknown || depth == temperature;
  const UnitSystem line = sources.line_units;
  // An unknown source contradicts nothing. Names in "m" and "F" are refused even when the units
  // line says Metric, because names_agree is already false.
  const bool agree =
      names_agree && (line == UnitSystem::unknown || names == UnitSystem::unknown || line == names);
  const UnitSystem chosen = line != UnitSystem::unknown ? line : names;
  // With every source unknown, agree is true but chosen is unknown, so control falls through to
  // the "not known" error.
  if (agree && chosen != UnitSystem::unknown) return chosen == UnitSystem::metric;

  Console& c = run.console();
  write_record(c, std::string(agree ? " *** ERROR Units not known in Input File: "
                                    : " *** ERROR Units disagree in Input File: ") +
                      std::string(file));
  write_record(c, sources.units_line.empty() ? std::string(" Units line: none")
                                             : " Units line: " + quoted(sources.units_line) + " (" +
                                                   told(line, "neither Metric nor English") + ")");
  std::string fields;
  for (const auto& [name, units] :
       {std::pair{&sources.depth_name, depth}, std::pair{&sources.temperature_name, temperature}}) {
    // A name the file does not give is left out; with both empty the record says "none".
    if (name->empty()) continue;
    fields += (fields.empty() ? " " : ", ") + quoted(*name) + " (" + told(units, "no unit") + ")";
  }
  write_record(c, " Field names:" + (fields.empty() ? std::string(" none") : fields));
  note_refusal(run, agree ? "units not known" : "units disagree");
  // The fixed-column reader returns on nullopt without loading data, so the header must already
  // show no levels and a nonzero status.
  run.header.level_count = 0;
  run.header.status = 1;
  return std::nullopt;
}

}  // namespace profsnd
