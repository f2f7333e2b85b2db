// The fuzz targets' common body: one input file (or the Sea-Bird pair cut
// out of one input) run through the whole main sequence, from start-up to the
// report, with scripted answers, inside a temporary folder of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace profsnd::fuzzing {

struct FuzzCase {
  // The input name given as argument A; the file is written under it (a
  // name without "." is the Sea-Bird pair, NAME.HDR and NAME.ASC).
  std::string_view input_name;
  // Arguments B and C, asked for only by the fixed-column reader.
  std::string_view depth_units = "M";
  std::string_view salinity_accurate = "Y";
  // Answers before the limits dialog (the TSK drop number).
  std::string_view first_answers = "";
  // The run writes the BUFR message beside the report (--bufr).
  bool bufr = false;
};

// In a Sea-Bird pair input the data file begins after the first line that
// holds this mark alone; an input without it is a header without its data
// file.
inline constexpr std::string_view kPairMark = "@@ASC@@";

// Runs the case on the input; aborts when the run wrote a report that is not
// one line of TESAC groups and the call sign, of a possible date, time and
// place, with its levels within the limits of the pass that wrote it; with
// bufr, when the message beside it does not decode to the same station
// checked the same way, or stands without a report. The stops of a run (a
// refused file, a run-time error, the end of the scripted answers) are
// normal outcomes.
void run_main_sequence_on(const FuzzCase& fuzz_case, const std::uint8_t* data, std::size_t size);

}  // namespace profsnd::fuzzing
