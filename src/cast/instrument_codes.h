// The WMO codes of the instrument (code table 0 22 067) and of the deck unit
// (0 22 068) for what the input file names, or nothing where the file names
// none or the table has no entry for it.
#pragma once

#include <optional>

#include "state/records.h"

namespace profsnd {

struct InstrumentCodes {
  std::optional<long> instrument;  // 0 22 067
  std::optional<long> recorder;    // 0 22 068
};

InstrumentCodes instrument_codes(const InstrumentNotes& notes);

}  // namespace profsnd
