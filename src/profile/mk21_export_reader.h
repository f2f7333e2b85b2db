// The Sippican MK21 export files as the acquisition software writes them:
// labels that end in a colon with the value after it, dates written
// mm/dd/yyyy (dd/mm/yyyy by some writers), the data columns named by a heading line or by FieldN lines,
// and data rows that follow the heading or the "// Data" line. These files
// are read by their labels; files with the values in the fixed columns from
// 20 on keep the fixed-column reading of sippican_reader.cpp.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "profile/edf_launch_date.h"
#include "state/run.h"

namespace profsnd {

// True when the first header line of a Sippican file holds a label with a
// colon and its value is not a date in the fixed columns 20-27.
bool is_labelled_header(std::string_view first_line);

struct HeaderLabel {
  std::string label;  // the text before the first colon, blanks trimmed
  std::string value;  // the text after it, blanks trimmed
};
std::optional<HeaderLabel> split_label(std::string_view line);

// Field numbers (from 1) of the columns a profile needs; 0 when absent.
// The names of the depth and temperature columns carry their units.
struct Mk21Columns {
  int depth = 0;
  int temperature = 0;
  int salinity = 0;
  std::string depth_name;
  std::string temperature_name;
};

// Records the column named name (for instance "Temperature (°C)") as field
// number field.
void note_column(Mk21Columns& columns, int field, std::string_view name);

// The column heading line, names separated by " - "
// ("Depth (m) - Temperature (°C) - Sound Velocity (m/s)"); nullopt when the
// line is not one.
std::optional<Mk21Columns> heading_columns(std::string_view line);

// N of a "FieldN" label, 0 for any other label.
int field_number(std::string_view label);

struct LaunchDate {
  int first = 0;   // the month or the day, by the order (edf_launch_date.h)
  int second = 0;  // the other of them
  int year = 0;    // the whole year: two digits by the window of whole_year
  bool four_digit_year = false;  // written with more than two digits
  bool year_first = false;       // yyyy/mm/dd: first is the month
};
// mm/dd/yyyy or dd/mm/yyyy (or with two-digit years), or yyyy/mm/dd; the
// separators may be /, - or . The numbers are not range-checked here.
std::optional<LaunchDate> read_launch_date(std::string_view value);

struct LaunchTime {
  int hour = 0;
  int minute = 0;
  int second = -1;  // -1 when not written
};
// hh:mm or hh:mm:ss; the seconds are only checked, not stored.
std::optional<LaunchTime> read_launch_time(std::string_view value);

// Reads the rest of a labelled file whose first header line is in the line
// buffer (already echoed) and hands its data rows to the profile loader.
// evidence: the file's time stamps (edf_date_evidence).
void read_mk21_export_header(Run& run, std::span<const DateEvidence> evidence);

}  // namespace profsnd
