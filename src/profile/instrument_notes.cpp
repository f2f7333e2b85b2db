/*
 * Sorts labelled header values into the probe, recorder and serial number notes. Both routes to
 * the serial number end in the same check for zeros, so such a value leaves an earlier number in
 * place.
 */
#include "profile/instrument_notes.h"

#include "runtime/fixed_text.h"

namespace profsnd {

namespace {

std::string_view stripped(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Only label is raised to capitals, so word must be given in capitals: "Probe" matches "PROBE",
// but a small letter in word never matches.
bool same_label(std::string_view label, std::string_view word) {
  if (label.size() != word.size()) return false;
  for (std::size_t i = 0; i < label.size(); ++i) {
    char c = label[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

void note_tsk_instrument_line(InstrumentNotes& notes, std::string_view line) {
  std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) return;
  std::string_view label = stripped(line.substr(0, comma));
  std::string_view value = stripped(line.substr(comma + 1));
  if (same_label(label, "PROBE"))
    notes.probe = value;
  else if (same_label(label, "RECORDER"))
    notes.recorder = value;
  else if (same_label(label, "SERIAL"))
    note_serial_number(notes, value);
}

void note_serial_number(InstrumentNotes& notes, std::string_view serial) {
  // Stripped here too, because a blank is no zero: "0000 " would otherwise pass for a number.
  serial = stripped(serial);
  // A deck unit writes zeros where it knows no serial number.
  if (serial.find_first_not_of('0') == std::string_view::npos) return;
  notes.serial = serial;
}

}  // namespace profsnd
