// The instrument names that header lines carry besides what the report
// needs, kept for the BUFR message.
#pragma once

#include <string_view>

#include "state/records.h"

namespace profsnd {

// A TSK export's labelled header line: "PROBE   ,XCTD-1" names the probe,
// "RECORDER,MK-100" the deck unit; other lines leave the notes as they were.
// "SERIAL  ,04061234" the probe's serial number.
void note_tsk_instrument_line(InstrumentNotes& notes, std::string_view line);

// The probe's serial number as a header writes it; one of zeros alone (or
// none) is no serial number.
void note_serial_number(InstrumentNotes& notes, std::string_view serial);

}  // namespace profsnd
