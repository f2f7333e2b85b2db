// Probe names are compared in capitals with blanks, hyphens and underscores
// left out, so "T-7", "T7" and "t 7" are one probe. Where the table gives a
// probe two codes, the even one is for depths from the fall-rate equation of
// Hanawa et al. (1995, linear coefficient 6.691) and the odd one for the
// maker's original equation; the odd one is taken when the file does not say.
#include "cast/instrument_codes.h"

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

namespace profsnd {

namespace {

std::string squeezed(std::string_view name) {
  std::string s;
  for (char c : name) {
    if (c == ' ' || c == '-' || c == '_' || c == '\t') continue;
    s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return s;
}

struct NamedCode {
  std::string_view name;
  long code;
  bool has_hanawa_code;  // code + 1 is the same probe with the 1995 equation
};

// Sippican probes, as the MK21 and the older Sippican systems name them,
// with their codes in common code table C-3 (WMO). C-3 has two Sippican
// XCTDs, standard (700) and deep (710): the XCTD-1 and the deep XCTD-2. The
// XCTD-3 and XCTD-4, which C-3 knows only as TSK's (who make them), have
// TSK's codes.
constexpr std::array<NamedCode, 21> kSippicanProbes = {{
    {"T4", 1, true},        {"T5", 11, false},     {"FASTDEEP", 21, false},
    {"T6", 31, true},       {"T7", 41, true},      {"DEEPBLUE", 51, true},
    {"T10", 61, false},     {"T11", 71, false},    {"AXBT", 81, false},
    {"XCTD", 700, false},   {"XCTD1", 700, false}, {"XCTD01", 700, false},
    {"XCTD2", 710, false},  {"XCTD02", 710, false}, {"XCTD3", 744, false},
    {"XCTD03", 744, false}, {"XCTD4", 745, false}, {"XCTD04", 745, false},
    {"AXCTD", 720, false},  {"SXCTD", 730, false}, {"LMP5", 900, false},
}};

// TSK probes, by their names and by the codes of the MK-130/MK-150 files,
// with their C-3 codes; a TSK deck unit also launches Sippican's T-11 and
// Fast Deep, which C-3 has as Sippican's only.
constexpr std::array<NamedCode, 32> kTskProbes = {{
    {"T4", 201, true},     {"T04", 201, true},    {"T6", 211, true},     {"T06", 211, true},
    {"T7", 221, true},     {"T07", 221, true},    {"T5", 231, false},    {"T05", 231, false},
    {"T10", 241, false},   {"DEEPBLUE", 251, true}, {"AXBT", 261, false},
    {"T11", 71, false},    {"FASTDEEP", 21, false},
    {"XCTD", 741, false},  {"XCTD1", 741, false}, {"XCTD1N", 741, false}, {"XCTD1A", 741, false},
    {"CT1", 741, false},   {"XCTD2", 742, false}, {"XCTD2N", 742, false}, {"XCTD4A", 742, false},
    {"CT2", 742, false},   {"XCTD2F", 743, false}, {"XCTD3", 744, false}, {"XCTD3N", 744, false},
    {"CT3", 744, false},   {"XCTD4", 745, false}, {"XCTD4N", 745, false}, {"CT4", 745, false},
    {"XCTP1", 746, false}, {"XCTP4", 747, false}, {"AXCTD", 751, false},
}};

// Deck units by the names the files give them.
constexpr std::array<NamedCode, 14> kRecorders = {{
    {"MK2A", 40, false},  {"MK2S", 41, false},  {"MK30", 42, false},   {"MK30N", 43, false},
    {"MK100", 45, false}, {"MK130", 46, false}, {"MK130A", 47, false}, {"MK300", 48, false},
    {"MK150", 49, false}, {"MK150N", 49, false}, {"MK9", 3, false},    {"MK12", 5, false},
    {"MK21", 6, false},   {"MK10", 8, false},
}};

template <std::size_t N>
const NamedCode* find(const std::array<NamedCode, N>& table, std::string_view name) {
  std::string key = squeezed(name);
  for (const auto& entry : table)
    if (entry.name == key) return &entry;
  return nullptr;
}

bool uses_hanawa_equation(std::string_view coefficient) {
  std::string text(coefficient);
  char* end = nullptr;
  double b = std::strtod(text.c_str(), &end);
  return end != text.c_str() && b > 6.68 && b < 6.70;
}

// The five digits IxIxIxXRXR of a TSK header record.
bool read_wmo_code(std::string_view code, long& instrument, long& recorder) {
  if (code.size() != 5) return false;
  for (char c : code)
    if (c < '0' || c > '9') return false;
  instrument = std::atol(std::string(code.substr(0, 3)).c_str());
  recorder = std::atol(std::string(code.substr(3)).c_str());
  return instrument > 0;
}

}  // namespace

InstrumentCodes instrument_codes(const InstrumentNotes& notes) {
  InstrumentCodes codes;
  const NamedCode* probe = nullptr;
  switch (notes.source) {
    case InstrumentSource::seabird:
      codes.instrument = 903;  // SEA-BIRD CTD
      break;
    case InstrumentSource::sippican:
      probe = find(kSippicanProbes, notes.probe);
      break;
    case InstrumentSource::tsk:
      probe = find(kTskProbes, notes.probe);
      break;
    case InstrumentSource::fixed:
    case InstrumentSource::unknown:
      break;
  }
  if (probe)
    codes.instrument = probe->code + (probe->has_hanawa_code && uses_hanawa_equation(notes.fall_rate_b) ? 1 : 0);
  if (const NamedCode* unit = find(kRecorders, notes.recorder)) codes.recorder = unit->code;
  // The code a TSK deck unit writes in its header record fills in what the
  // names leave open; a probe named in the file goes before it.
  long instrument = 0, recorder = 0;
  if (read_wmo_code(notes.wmo_code, instrument, recorder)) {
    if (!codes.instrument) codes.instrument = instrument;
    if (!codes.recorder && recorder > 0) codes.recorder = recorder;
  }
  return codes;
}

}  // namespace profsnd
