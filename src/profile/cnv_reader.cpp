// The .cnv reader. The header keys are found by the .HDR reader itself, so a
// .cnv and a .HDR of the same cast give the same date, time and position.
#include "profile/cnv_reader.h"

#include "profile/column_names.h"
#include "profile/instrument_readers.h"
#include "qc/profile_loader.h"
#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "runtime/fixed_text.h"

namespace profsnd {

namespace {

constexpr std::size_t kColumnWidth = 11;
// Header lines are read up to this length (the XML lines of newer files are
// long; the lines wanted here are short).
constexpr std::size_t kHeaderLine = 1024;

bool starts_with(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

std::string_view stripped(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return trimmed(s);
}

// The value of "# bad_flag = -9.990e-29", the file's missing-value marker.
std::optional<double> parse_bad_flag(std::string_view line) {
  if (!starts_with(line, "# bad_flag")) return std::nullopt;
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view value = stripped(line.substr(eq + 1));
  if (value.empty()) return std::nullopt;
  return read_f_field(value, 0);
}

void refuse(Run& run, const std::string& message) {
  write_record(run.console(), message);
  run.header.status = 1;
}

}  // namespace

std::optional<CnvColumnName> parse_cnv_name_line(std::string_view line) {
  if (!starts_with(line, "# name ")) return std::nullopt;
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  auto index = read_i_field(stripped(line.substr(7, eq - 7)));
  if (!index || *index < 0 || *index > 999) return std::nullopt;
  std::string_view rest = line.substr(eq + 1);
  std::string_view short_name = stripped(rest.substr(0, rest.find(':')));
  if (short_name.empty()) return std::nullopt;
  return CnvColumnName{static_cast<int>(*index), std::string(short_name)};
}

std::vector<std::string_view> cnv_fields(std::string_view row, int column_count) {
  std::vector<std::string_view> fields;
  fields.reserve(static_cast<std::size_t>(column_count));
  for (int i = 0; i < column_count; ++i) {
    std::size_t start = static_cast<std::size_t>(i) * kColumnWidth;
    fields.push_back(start < row.size() ? row.substr(start, kColumnWidth) : std::string_view());
  }
  return fields;
}

void read_cnv_file(Run& run) {
  read_cnv_header(run);
  // As for the .HDR file: without the upload time or a good position the
  // cast gets no report, so its data are not loaded.
  if (run.header.status != 0) return;

  // The column table, up to the *END* line that closes the header.
  run.data_file.rewind();
  std::vector<std::string> names;
  std::optional<double> bad_flag;
  std::string line;
  bool header_ended = false;
  while (run.data_file.read_line(line, kHeaderLine) == LineRead::ok) {
    if (starts_with(line, "*END*")) {
      header_ended = true;
      break;
    }
    if (auto name = parse_cnv_name_line(line)) {
      if (names.size() <= static_cast<std::size_t>(name->index))
        names.resize(static_cast<std::size_t>(name->index) + 1);
      names[static_cast<std::size_t>(name->index)] = name->short_name;
    } else if (auto flag = parse_bad_flag(line)) {
      bad_flag = flag;
    }
  }
  if (!header_ended) {
    refuse(run, " *** ERROR No *END* line after the header of: " +
                    std::string(run.header.input_name.trimmed()));
    return;
  }

  DataColumns columns = find_data_columns(names);
  if (std::string message = missing_column_message(columns, run.header.input_name.view());
      !message.empty()) {
    refuse(run, message);
    return;
  }
  run.header.vertical_code = columns.vertical_code();
  const int column_count = static_cast<int>(names.size());
  load_profile_levels(run, columns.temperature_only(), [&](std::string_view row) {
    return level_from_fields(columns, cnv_fields(row, column_count), bad_flag);
  });
}

}  // namespace profsnd
