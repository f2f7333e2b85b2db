// The main sequence: input selection, the type decision, the settings, the
// dialog, reading, processing, the change question and the exit code.
#include "control/main_sequence.h"

#include <cerrno>
#include <string>
#include <vector>

#include "bufr/bufr_output.h"
#include "control/command_line.h"
#include "control/input_type.h"
#include "control/quality_stage.h"
#include "control/settings.h"
#include "picture/picture_output.h"
#include "plot/profile_view.h"
#include "profile/ascii_export_reader.h"
#include "profile/cnv_reader.h"
#include "profile/header_checks.h"
#include "profile/instrument_readers.h"
#include "profile/pressure_to_depth.h"
#include "qc/inflection_points.h"
#include "qc/profile_loader.h"
#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "runtime/fixed_text.h"
#include "runtime/run_stop.h"
#include "support/config_file.h"
#include "support/file_open.h"
#include "support/input_guard.h"
#include "support/yes_no.h"
#include "tesac/tesac_encoder.h"
#include "tesac/tesac_output.h"

namespace profsnd {

namespace {

void ask_input_name(Run& run, bool first_time) {
  Console& c = run.console();
  needs_operator(c, "argument A (the input file)");
  if (first_time) write_record(c, " Enter dir command path\\wild card specification, or");
  write_record(c, " Enter Sea-Bird CTD Input path\\file name without extension,");
  write_record(c, " Sippican's XCTD.EDF path\\filename with .EDF extension,");
  write_record(c, " TSK's digital XCTD with .CSV or .DAT extension, or");
  write_record(c, " (hit ENTER alone to ABORT).");
  run.header.input_name = read_name_answer(c);
}

// The listing is made here, never by handing the typed text to a shell.
void list_directory(Run& run, std::string_view pattern) {
  Console& c = run.console();
  write_record(c, " dir " + upper_cased(pattern));
  auto names = list_matching(pattern);
  for (const auto& n : names) write_record(c, " " + n);
  write_record(c, " " + std::to_string(names.size()) + " file(s)");
}

void ask_drop_number(Run& run) {
  write_prompt(run.console(), " Enter drop number ");
  // The drop number given for the run (--drop-number) answers as if typed.
  const std::string& given = run.settings.drop_number;
  if (!given.empty()) write_record(run.console(), " " + given);
  std::string answer = given.empty() ? read_answer(run.console(), 80) : given;
  auto v = read_i_field(std::string_view(answer).substr(0, std::min<std::size_t>(3, answer.size())));
  if (!v) fatal_stop("Conversion error in the drop number \"" + answer + "\".");
  run.config.drop_number() = static_cast<std::int16_t>(*v);
  // ENTER alone (a batch run's answer) gives the drop number 0 of old for
  // CFSYS.CFG; the message sends no drop number for it.
  if (answer.find_first_not_of(' ') != std::string::npos) run.drop_number = static_cast<int>(*v);
  else run.drop_number.reset();
}

// The input name as typed: in capitals it could name a path that does not
// exist.
void write_summary(Run& run, std::string_view name) {
  const StationHeader& h = run.header;
  std::string line = " PROFSND ";
  line += std::string(name) + " ";
  line += std::string(1, h.vertical_code) + " ";
  line += std::string(1, h.salinity_accurate) + " ";
  line += std::string(h.call_sign.trimmed()) + " ";
  line += h.output_name + " ";
  line += format_f(h.temp_tolerance, 5, 3) + format_f(h.salt_tolerance, 5, 3);
  Console& c = run.console();
  write_record(c, line);
  for (int i = 0; i < 10; ++i) write_record(c, " ");
}

// Opens input file i of the pass (as found before the dialog) on the data
// channel, under its name on the disk; 0, else the system's error.
int open_input(Run& run, std::size_t i) {
  run.header.input_name = run.input_files.at(i);
  return run.data_file.open(run.header.input_name);
}

// Saves the configuration after an XCTD file so that the drop number
// survives the run. A save that fails (the operator did not abort at the
// warning) costs the drop number, not the cast: the pass goes on with a
// record saying so. A batch run keeps an existing CFSYS.CFG up to date but
// makes none: run over a folder of casts, it would leave one in the data.
void save_drop_number(Run& run) {
  if (run.console().answers_by_default() && file_kind(kConfigName) == FileKind::missing) return;
  if (int error = save_config(run))
    write_record(run.console(), FreeForm() << "Drop number" << static_cast<int>(run.config.drop_number())
                                           << "not kept: " + std::string(kConfigName) + ": " +
                                                  file_error_reason(error));
}

// Reads the file of one pass; 0, else the error of the open that failed.
int read_input(Run& run, InputType type) {
  StationHeader& h = run.header;
  switch (type) {
    case InputType::seabird: {
      if (int error = open_input(run, 0)) return error;
      read_seabird_header(run);
      run.data_file.close();
      // A header without its upload time has no date for the report.
      if (h.status != 0) break;
      if (int error = open_input(run, 1)) return error;
      if (read_ascii_export(run)) break;
      std::string skipped;
      run.data_file.read_line(skipped, 80);
      load_profile_data(run, false, "(3f11.0)", true);
      break;
    }
    case InputType::seabird_cnv:
      if (int error = open_input(run, 0)) return error;
      read_cnv_file(run);
      break;
    case InputType::sippican:
    case InputType::tsk:
      if (int error = open_input(run, 0)) return error;
      (type == InputType::sippican ? read_sippican_header : read_tsk_header)(run);
      run.data_file.close();
      save_drop_number(run);
      break;
    case InputType::fixed:
      if (int error = open_input(run, 0)) return error;
      read_fixed_header(run);
      break;
  }
  run.data_file.close();
  return 0;
}

// The names of the files a pass reads, as typed, in the order it opens them.
std::vector<std::string> input_files(InputType type, const std::string& name) {
  if (type == InputType::seabird) return {name + ".HDR", name + ".ASC"};
  return {name};
}

int open_error(std::string_view name) {
  TextFile probe;
  return probe.open(name);
}

// The files a name finds in other letter cases, after the reason: ": A, b".
std::string twin_list(const std::vector<std::string>& twins) {
  std::string list;
  for (std::size_t i = 0; i < twins.size(); ++i) list += (i == 0 ? ": " : ", ") + twins[i];
  return list;
}

// The record of a failed open with the system's reason (and the names that
// made a name ambiguous). The operator is asked for another name; a batch
// run has nobody to ask and ends.
void report_open_failure(Run& run, std::string_view name, int error,
                         const std::vector<std::string>& twins = {}) {
  run.header.input_name = std::string(name);
  const std::string said = run.header.input_name + ": " + file_error_reason(error) + twin_list(twins);
  write_record(run.console(), " *** ERROR Opening Input File: " + said);
  note_refusal(run, "cannot open " + said);
  if (run.console().answers_by_default())
    stop_program(2, "*** ERROR Batch run: the input file cannot be opened.");
}

// Checked before the dialog, so that the operator does not answer it for a
// file that cannot be read: false (the name is asked again) when any file
// the pass needs, both files of a Sea-Bird pair, cannot be opened. A folder
// is said to be one, not taken for a Sea-Bird pair inside it.
bool check_input_files(Run& run, InputType type, const std::string& name) {
  if (file_kind(name) == FileKind::folder) {
    report_open_failure(run, name, EISDIR);
    return false;
  }
  run.input_files.clear();
  for (const std::string& file : input_files(type, name)) {
    const FoundName found = find_file_name(file);
    if (found.ambiguous()) {
      report_open_failure(run, file, kAmbiguousName, found.twins);
      return false;
    }
    if (int error = open_error(found.path)) {
      report_open_failure(run, file, error);
      return false;
    }
    // The records name the file as it is on the disk.
    run.input_files.push_back(found.path);
  }
  run.header.input_name = run.input_files[0];
  return true;
}

// The record of an output file that cannot be written, with the system's
// reason, before the dialog.
void report_output_place(Run& run, const std::string& name, int error) {
  std::string said = name + ": " + file_error_reason(error);
  if (error == kAmbiguousName) said += twin_list(find_file_name(name).twins);
  write_record(run.console(), " *** ERROR Opening File: " + said);
  note_refusal(run, "cannot write " + said);
}

// The first file of the pass's set that cannot be written where its name
// puts it (the report, and with --bufr its message), and why; 0 when all
// can be.
int output_place_error(const Run& run, std::string& name) {
  const StationHeader& h = run.header;
  // A blank name is made from the cast's date, in the current folder.
  if (h.output_name.empty()) {
    name = ".";
    return check_writable_folder(".");
  }
  name = h.output_name;
  if (int error = check_writable(name)) return error;
  if (!run.settings.write_bufr) return 0;
  name = bufr_file_name(h);
  return check_writable(name);
}

// The picture the settings name, once its name is known before the pass:
// one that cannot be written there (a folder, a named pipe, a device, a
// folder that is missing) stops the run, as a setting that cannot be used
// does. One named like the input or the report is said by the pass.
void check_picture_place(Run& run) {
  const std::string& setting = run.settings.picture;
  const std::string& report = run.header.output_name;
  if (setting.empty() || (report.empty() && setting.find("%s") != std::string::npos)) return;
  const std::string name = picture_file_name(setting, report);
  if (input_replaced_by(run, name) || names_same_file(name, report)) return;
  if (int error = check_writable(name)) {
    report_output_place(run, name, error);
    stop_program(2, "*** ERROR The picture cannot be written there.");
  }
}

// Said before the dialog: a report that would replace the input file (the
// pass still runs, so that the cast can be looked at, and writes no report),
// and an output that cannot be written (a missing or read-only folder, a
// folder, named pipe or device of its name), for which another name is
// asked as after a failed input open (a batch run ends).
void check_output_place(Run& run) {
  StationHeader& h = run.header;
  for (;;) {
    if (!h.output_name.empty()) {
      if (auto input = input_replaced_by(run, h.output_name)) {
        report_input_replaced(run, *input);
        return;
      }
    }
    std::string name;
    const int error = output_place_error(run, name);
    if (error == 0) {
      // The records name the report as it is on the disk: out.tes that
      // replaces OUT.TES is OUT.TES in the station table and the outcome
      // line (a new report keeps its name as typed).
      if (!h.output_name.empty()) h.output_name = find_file_name(h.output_name).path;
      break;
    }
    report_output_place(run, name, error);
    if (run.console().answers_by_default())
      stop_program(2, "*** ERROR Batch run: the report cannot be written there.");
    ask_output_name(run);
  }
  check_picture_place(run);
}

// The kind of file the instrument notes of a pass come from.
InstrumentSource source_of(InputType type) {
  switch (type) {
    case InputType::seabird:
    case InputType::seabird_cnv: return InstrumentSource::seabird;
    case InputType::sippican: return InstrumentSource::sippican;
    case InputType::tsk: return InstrumentSource::tsk;
    case InputType::fixed: return InstrumentSource::fixed;
  }
  return InstrumentSource::unknown;
}

// A pass whose header gave no valid position: the operator may type the
// cast's position, read with the header's checks and hemisphere letters
// required. True when a position was typed; ENTER alone (the answer of a
// console that nobody watches) refuses the pass.
bool ask_typed_position(Run& run) {
  Console& c = run.console();
  for (;;) {
    write_prompt(c, " Enter the position (dd mm.mm N ddd mm.mm E), or ENTER alone for no report: ");
    // The position given for the run (--position) answers as if typed.
    const bool given = !run.settings.position.empty();
    if (given) write_record(c, " " + run.settings.position);
    const std::string answer = given ? run.settings.position : read_answer(c, 80);
    if (trimmed_length(answer) == 0) return false;
    auto typed = parse_typed_position(answer);
    // A given position was checked at start-up; asking it again would loop.
    if (!typed && given) return false;
    if (!typed) continue;
    StationHeader& h = run.header;
    h.lat_degrees = typed->latitude.degrees;
    store_minutes(typed->latitude.minutes, h.lat_minutes, h.lat_minutes_read);
    h.lat_hemisphere = typed->latitude.hemisphere;
    h.lon_degrees = typed->longitude.degrees;
    store_minutes(typed->longitude.minutes, h.lon_minutes, h.lon_minutes_read);
    h.lon_hemisphere = typed->longitude.hemisphere;
    write_position_read(run, h.lat_degrees, typed->latitude.minutes, h.lat_hemisphere);
    write_position_read(run, h.lon_degrees, typed->longitude.minutes, h.lon_hemisphere);
    return true;
  }
}

// A pass whose cast kept fewer than two levels; the loader says which cut
// stopped it when one did.
void note_levels_refusal(Run& run) {
  note_refusal(run, run.header.level_count == 1 ? "only one level read" : "no levels read");
}

// The products of a pass, one row each: the report, its BUFR message (when
// not asked for, its name alone, so that an older cast's message goes) and
// its picture. All are made as bytes first; the output stage writes them as
// one set, so a run ended at any moment never leaves the new report beside
// another cast's message or picture, and only then shows them. No report,
// no set: the older files stay as they were. A product asked for that was
// not written ends the run with exit code 1 once all are shown.
void write_pass_outputs(Run& run) {
  std::optional<TesacMessage> report = make_tesac_report(run);
  if (!report || !name_tesac_output(run)) return;
  std::vector<Product> products;
  products.push_back(tesac_product(run, *report));
  products.push_back(run.settings.write_bufr ? bufr_product(make_bufr_output(run))
                                             : unasked_bufr_product(run.header));
  if (std::optional<Product> picture = picture_product(run)) products.push_back(std::move(*picture));
  const StageResult result = write_products(run, products);
  if (!result.first_written) {
    run.header.status = 1;
    return;
  }
  if (result.any_failed) stop_program(1, "Return code 1");
}

void process_profile(Run& run, CoastlineCache& coastline) {
  StationHeader& h = run.header;
  h.vertical_code = upper_cased(std::string(1, h.vertical_code))[0];
  if (h.vertical_code == 'D') pressure_to_depth(run);
  // The quality checks see the levels in metres; a refused pass still asks
  // its questions, in their order, since stored answers feed them.
  const bool quality_passed =
      h.level_count <= 1 || run_quality_stage(run, test_position_at_sea(run, coastline));
  if (h.level_count > 1) {
    select_inflection_points(run, kMaxPoints);
    if (ask_yes_no(run, "Plot profiles")) run_profile_view(run);
    if (!quality_passed) {
      h.status = 1;
    } else if (h.point_count > 1) {
      write_pass_outputs(run);
      if (h.status != 0)
        note_refusal(run, input_replaced_by(run, h.output_name)
                              ? "the report would replace the input file"
                              : "the report could not be written");
    } else {
      note_refusal(run, "fewer than two levels selected");
      h.status = 1;
    }
  } else {
    note_levels_refusal(run);
  }
}

}  // namespace

int run_main_sequence(Run& run) {
  StationHeader& h = run.header;
  // Argument A gave the name unless it was the transmission-system word; a
  // blank argument A ends the run like an empty answer.
  bool have_name = run.argument_count > 1 && run.arguments.size() > 1 &&
                   !std::string_view(run.arguments[1]).starts_with(kModeWord);
  bool first_prompt = true;
  CoastlineCache coastline;  // read once, at the first position tested
  for (;;) {
    // Input selection.
    if (!have_name) {
      ask_input_name(run, first_prompt);
      first_prompt = false;
    }
    have_name = false;
    // The name as typed is the name opened; the type is told from its
    // capitals, as from the DOS name it always was.
    const std::string name = h.input_name;
    if (trimmed_length(name) < 2) {
      note_refusal(run, "no input file");
      break;
    }
    if (name.find('*') != std::string::npos) {
      list_directory(run, name);
      first_prompt = false;
      continue;
    }

    InputType type = input_type_of(upper_cased(name));
    if (!check_input_files(run, type, name)) {
      h.input_name.clear();
      first_prompt = false;
      continue;
    }

    // Settings.
    switch (type) {
      case InputType::sippican:
        h.vertical_code = 'M';
        h.salinity_accurate = 'N';
        break;
      case InputType::tsk:
        h.vertical_code = 'M';
        h.salinity_accurate = 'N';
        ask_drop_number(run);
        break;
      case InputType::seabird:
      case InputType::seabird_cnv:
        h.vertical_code = 'D';
        h.salinity_accurate = 'Y';
        break;
      case InputType::fixed:
        complete_fixed_settings(run);
        break;
    }
    complete_call_sign_and_output(run);
    check_output_place(run);

    // Passes over the file until the operator declines to change the limits.
    bool reopen = false;
    for (;;) {
      run.console().clear_again();
      write_record(run.console(),
                   " Limit                  Actual     Default (Enter value or ENTER for Default)");
      run_limits_dialog(run);
      write_summary(run, name);
      h.input_name = run.input_files[0];
      run.position_error_file.clear();
      run.refusal_reason.clear();
      run.warnings.clear();
      run.quality_summary.clear();
      run.level_flags = LevelFlags{};
      run.products.clear();
      run.pressures.clear();
      run.instrument = InstrumentNotes{};
      run.instrument.source = source_of(type);
      if (int error = read_input(run, type)) {
        run.data_file.close();
        report_open_failure(run, h.input_name, error);
        h.input_name.clear();
        first_prompt = false;
        reopen = true;
        break;
      }
      if (h.status == 0 && !run.position_error_file.empty()) {
        write_record(run.console(),
                     " *** ERROR No valid position in header file: " + run.position_error_file);
        // Only a cast that can give a report is worth a typed position.
        if (h.level_count > 1 && ask_typed_position(run)) {
          run.position_error_file.clear();
        } else {
          note_refusal(run, "no valid position");
          h.status = 1;
        }
      }
      if (h.status == 0) process_profile(run, coastline);
      else if (h.level_count < 2) note_levels_refusal(run);
      else note_refusal(run, "the input file was refused");
      if (!ask_yes_no(run, "Change tolerences and/or limits")) break;
      run.argument_count = -1;
    }
    if (!reopen) break;
  }

  if (h.status == 0 && h.level_count >= 2) return 0;
  write_record(run.console(), " Return code 1");
  return 1;
}

}  // namespace profsnd
