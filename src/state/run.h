// The run state: every shared record of one run and the services it reaches
// the machine through. main creates the one instance; tests create their own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/os/files.h"
#include "platform/os/services.h"
#include "state/records.h"
#include "state/run_settings.h"

namespace profsnd {

// One product of a pass as the output stage left it: the batch outcome line
// and the exit code are read from the list of them.
struct ProductOutcome {
  std::string kind;    // the outcome line's word: "report", "message", "picture"
  std::string name;    // its file
  bool written = false;
  bool failed = false;  // not written for an error (the run ends with 1)
  std::string reason;  // why it was not written
  std::string remark;  // what the outcome line adds when it was written
};

struct Run {
  explicit Run(Platform& p) : platform(p) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Platform& platform;
  Console& console() { return *platform.console; }

  Profile profile;
  StationHeader header;
  QcLimits limits;
  QcActuals actuals;
  SystemConfig config;
  // The error of a CFSYS.CFG that is there but could not be read (0 when it
  // was read or is missing). Such a file is never written over: its other
  // words would be lost for zeros.
  int config_read_error = 0;
  ConsoleColours colours;
  LineBuffer line_buffer;
  // The one data-file channel for the input file and the configuration.
  TextFile data_file;

  // Command-line words as typed, word 0 the program name; argument_count
  // counts them, and is -1 once the operator asked to change the tolerances.
  std::vector<std::string> arguments;
  int argument_count = 1;

  // Set by the profile loader: the last cast came from a probe without a
  // salinity sensor, so its salinity column holds no measurement.
  bool temperature_only = false;

  // Set by the profile loader: where a cut ended the read of the last cast.
  ReadEnd read_end;

  // Set by the quality-control stage: a flag for each kept level.
  LevelFlags level_flags;

  // The pressure (decibars) of each kept level of a pressure cast, as read,
  // kept by pressure_to_depth before it turns them into depths; empty for
  // a cast read in depths.
  std::vector<float> pressures;

  // The cast's drop number where the file, the operator's answer or the
  // drop-number setting gave one; none where a batch run's default answered
  // the question (CFSYS.CFG then keeps 0 as before).
  std::optional<int> drop_number;

  // What the input file of this pass names of its instrument (reset before
  // each read).
  InstrumentNotes instrument;

  // The files the pass reads (both files of a Sea-Bird pair): no report is
  // written over one of them.
  std::vector<std::string> input_files;

  // Why the last pass made no report, in a few words ("no position", the
  // cut and its limit, a format error), for the one-line outcome of a batch
  // run; empty when it made one or nothing said why. Whatever refuses a
  // pass sets it; the first reason set in a pass stands.
  std::string refusal_reason;

  // What the last pass warns of besides its records, in the records' words
  // ("Date of launch 28/04/2020 read day first: ..."), for the batch outcome
  // line; cleared at the start of each pass.
  std::vector<std::string> warnings;

  // What the last pass's output stage did with each product it was asked
  // for, the report first; empty when the pass made no report.
  std::vector<ProductOutcome> products;

  // What the quality checks of the last pass flagged, in a few words ("1
  // level flagged bad at 455.4 m, position 12 km inland"), for the batch
  // outcome line; empty when nothing was flagged.
  std::string quality_summary;

  // The settings of the run, made before it starts.
  RunSettings settings;

  // The second the console clock showed last; 99 until it first draws.
  int clock_second_shown = 99;

  // The file whose header held a position that failed its check in this
  // pass (empty when none did). A cast goes ashore with its own position or
  // not at all, so the main sequence makes no report for such a pass.
  std::string position_error_file;
};

// Keeps reason as the pass's refusal reason unless one was given already.
void note_refusal(Run& run, std::string_view reason);

// The outcome of the last pass's product of that kind; nullptr when the pass
// had none.
const ProductOutcome* product_outcome(const Run& run, std::string_view kind);

// The file of the report the last pass wrote; empty when it wrote none.
std::string written_report(const Run& run);

// Reads the next line of the data file into the line buffer (cut at 80,
// padded with blanks).
LineRead read_data_line(Run& run);

}  // namespace profsnd
