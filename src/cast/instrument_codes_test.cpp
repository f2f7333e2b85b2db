// Instrument and recorder codes from the names the files give.
#include "cast/instrument_codes.h"

#include <gtest/gtest.h>

namespace profsnd {
namespace {

struct Case {
  InstrumentSource source;
  const char* probe;
  const char* recorder;
  const char* fall_rate_b;
  const char* wmo_code;
  long instrument;  // 0: none
  long deck_unit;   // 0: none
};

TEST(InstrumentCodes, FromTheNamesInTheFile) {
  using S = InstrumentSource;
  const Case cases[] = {
      {S::seabird, "", "", "", "", 903, 0},
      {S::sippican, "T-5", "MK21", "6.828", "", 11, 6},
      {S::sippican, "T7  ", "", "", "", 41, 0},
      {S::sippican, "T-7", "MK21", "6.691", "", 42, 6},
      {S::sippican, "T-6", "MK21", "6.472", "", 31, 6},
      {S::sippican, "Deep Blue", "", "", "", 51, 0},
      {S::sippican, "Fast Deep", "", "6.691", "", 21, 0},  // one code only
      {S::sippican, "XCTD-1", "MK21", "3.425432", "", 700, 6},
      {S::sippican, "XCTD-01", "", "", "", 700, 0},
      {S::sippican, "XSV-02", "MK21", "", "", 0, 6},
      {S::sippican, "T-11", "MK21", "1.7779", "", 71, 6},
      {S::sippican, "XCTD-2", "MK21", "3.43898", "", 710, 6},  // Sippican's deep XCTD
      {S::sippican, "XCTD-04", "", "", "", 745, 0},
      {S::tsk, "T-11", "", "", "", 71, 0},  // Sippican's probe on a TSK deck unit
      {S::tsk, "XCTD-2", "", "", "", 742, 0},
      {S::tsk, "XCTD-1", "MK-100", "", "", 741, 45},
      {S::tsk, "CT4", "", "", "74549", 745, 49},
      {S::tsk, "T07", "", "", "74549", 221, 49},  // the probe named goes first
      {S::tsk, "", "", "", "74149", 741, 49},
      {S::tsk, "ZZ9", "", "", "", 0, 0},
      {S::tsk, "CT1", "", "", "7414", 741, 0},     // not five digits
      {S::fixed, "T-5", "MK21", "", "", 0, 6},     // a plain file names no maker
      {S::unknown, "", "", "", "", 0, 0},
  };
  for (const Case& c : cases) {
    InstrumentNotes notes;
    notes.source = c.source;
    notes.probe = c.probe;
    notes.recorder = c.recorder;
    notes.fall_rate_b = c.fall_rate_b;
    notes.wmo_code = c.wmo_code;
    InstrumentCodes codes = instrument_codes(notes);
    SCOPED_TRACE(std::string(c.probe) + " / " + c.recorder + " / " + c.wmo_code);
    EXPECT_EQ(codes.instrument.value_or(0), c.instrument);
    EXPECT_EQ(codes.recorder.value_or(0), c.deck_unit);
  }
}

}  // namespace
}  // namespace profsnd
