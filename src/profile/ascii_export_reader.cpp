// The comma-separated export. Its columns are named by the heading rather
// than placed in fixed columns, so the heading decides which layout the
// data file has.
#include "profile/ascii_export_reader.h"

#include <string>
#include <vector>

#include "qc/profile_loader.h"
#include "runtime/console_records.h"
#include "runtime/fixed_text.h"

namespace profsnd {

std::optional<DataColumns> parse_ascii_export_heading(std::string_view line) {
  if (line.find(',') == std::string_view::npos) return std::nullopt;
  std::vector<std::string> names;
  for (std::string_view field : split_commas(line)) {
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    names.emplace_back(trimmed(field));
  }
  DataColumns columns = find_data_columns(names);
  // One known column is enough to claim the line as a heading. With "sal00,x" the result has
  // salinity 0 and nothing else, so read_ascii_export refuses the file by name instead of handing
  // it back as another layout.
  if (columns.vertical() < 0 && columns.temperature < 0 && columns.salinity < 0 &&
      columns.conductivity < 0)
    return std::nullopt;
  return columns;
}

bool read_ascii_export(Run& run) {
  std::string line;
  if (run.data_file.read_line(line, 4096) != LineRead::ok) {
    // The first line is already consumed here, so the rewind is what lets the caller read it
    // again.
    run.data_file.rewind();
    return false;
  }
  auto columns = parse_ascii_export_heading(line);
  if (!columns) {
    run.data_file.rewind();
    return false;
  }
  if (std::string message = missing_column_message(*columns, run.header.input_name);
      !message.empty()) {
    write_record(run.console(), message);
    note_refusal(run, missing_column_reason(*columns));
    // A refused file still returns true, since its layout was recognised; the caller learns of the
    // refusal from status alone.
    run.header.status = 1;
    return true;
  }
  run.header.vertical_code = columns->vertical_code();
  run.instrument.temperature_scale = named_temperature_scale(*columns);
  // Kept outside the lambda so that one vector serves all rows.
  std::vector<std::string_view> fields;
  load_profile_levels(run, columns->temperature_only(), [&](std::string_view row) {
    split_commas(row, fields);
    return level_from_fields(*columns, fields, std::nullopt);
  });
  return true;
}

}  // namespace profsnd
