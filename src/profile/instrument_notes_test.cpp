/*
 * Feeds sample lines to one InstrumentNotes in turn, so later unrelated lines must leave the names
 * already found alone.
 */
#include "profile/instrument_notes.h"

#include <gtest/gtest.h>

namespace profsnd {
namespace {

TEST(InstrumentNotes, TskLabelledLinesNameProbeAndDeckUnit) {
  InstrumentNotes notes;
  note_tsk_instrument_line(notes, "PROBE   ,XCTD-1");
  note_tsk_instrument_line(notes, "SERIAL  ,04061234");
  // Lower case, blanks and the carriage return must not matter.
  note_tsk_instrument_line(notes, "recorder, MK-100 \r");
  note_tsk_instrument_line(notes, "DEPTH,TEMP,COND,SALT");
  note_tsk_instrument_line(notes, "PROBE XCTD-2");  // no comma: no label
  EXPECT_EQ(notes.probe, "XCTD-1");
  EXPECT_EQ(notes.recorder, "MK-100");
}

}  // namespace
}  // namespace profsnd
