// The TSK MK-130/MK-150 deck units' files: one comma-separated header record
// (probe serial, sequence, date, time, latitude, longitude, probe code, row
// count, interval, comment, instrument code, ...) and then one level per row.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "state/run.h"

namespace profsnd {

// The fields of the header record, blanks kept.
struct TskHeaderRecord {
  std::string serial;
  std::string sequence;
  std::string date;  // YYYYMMDD
  std::string time;  // HHMMSS
  std::string latitude;
  std::string longitude;
  std::string probe_code;  // CT1, CT4: XCTD; T07 and the other T codes: XBT
  std::string row_count;
  std::string interval;  // "1m " or "ALL"
  std::string instrument_code;  // WMO instrument and recorder code: "74549"
};

// The record when line is one: at least twelve comma-separated fields, an
// eight-digit date, a six-digit time and a whole row count (4 or 5 wide).
std::optional<TskHeaderRecord> parse_tsk_header_record(std::string_view line);

// Only the XCTD probes (codes beginning with C) measure salinity.
bool tsk_probe_is_temperature_only(std::string_view probe_code);

// When the open data file begins with a header record: reads it into the
// station header (date with a four-digit year, time, latitude, longitude),
// loads the rows and returns true. Otherwise leaves the file at its first
// line and returns false.
bool read_tsk_header_record(Run& run);

}  // namespace profsnd
