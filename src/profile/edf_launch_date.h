// The date of launch of a Sippican EDF file. Its writers put the month
// first (07/23/2013) or the day first (28/04/2020); the edf-date-order
// setting says which a ship's files do. A date that only the other order
// can read is read so, with a warning, and never guessed without a word.
// Where the file or its name holds a time stamp that cannot be read two
// ways (XBT Fast Deep 20170710194204.edf, a raw data file name with the
// date, a labelled time stamp line), the date of launch is read the way
// that agrees with it, and refused when neither way does.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/run.h"

namespace profsnd {

// A date the file holds in a form without ambiguity.
struct DateEvidence {
  std::string text;   // as written: "20170710194204", "2017-07-10"
  std::string where;  // "in the file name", "in the raw data file name", ...
  std::chrono::sys_days day;
};

// The first time stamp in text (its last path component when it is a file
// name): 14 digits yyyymmddhhmmss, 8 digits yyyymmdd or yyyy-mm-dd
// (yyyy_mm_dd), standing alone among the digits, of a date of the calendar
// from 1950 to latest_year.
std::optional<DateEvidence> date_evidence_in(std::string_view text, std::string_view where,
                                             int latest_year);

// The evidence of the open EDF file: its name, then the "Raw Data Filename"
// and time stamp lines of its header, read ahead; the file is rewound.
std::vector<DateEvidence> edf_date_evidence(Run& run);

struct LaunchDateChoice {
  enum class How {
    as_set,       // the order in force (also a date neither order reads)
    other_order,  // only the other order reads it
    by_evidence,  // the other order, as the evidence has it
    disagrees,    // no reading agrees with the evidence
  };
  How how = How::as_set;
  int month = 0, day = 0;
  bool day_first = false;                  // the order of the reading taken
  const DateEvidence* evidence = nullptr;  // by_evidence, disagrees: the one
};

// The reading of a date whose first two numbers are first and second and
// whose whole year is year. ambiguous false: a date written year first, in
// the one order month, day. A reading agrees with the evidence when it is
// within a day of every time stamp (a file named a little after midnight).
LaunchDateChoice choose_launch_date(int first, int second, int year, bool ambiguous, bool day_first,
                                    std::span<const DateEvidence> evidence);

// The records of a choice: the warning of a date read in the other order
// (also kept for the batch outcome line), the note of one the evidence
// settled, the error of one that disagrees (the pass's refusal, false).
// date_text: the date of launch as written.
bool take_launch_date(Run& run, const LaunchDateChoice& choice, std::string_view date_text);

}  // namespace profsnd
