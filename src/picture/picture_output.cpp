#include "picture/picture_output.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "runtime/console_records.h"
#include "runtime/run_stop.h"
#include "support/input_guard.h"

namespace profsnd {

namespace {

[[noreturn]] void fail(Run& run, const std::vector<std::string>& reasons, const std::string& name,
                       bool remove_old) {
  // An older picture beside the new report would show another cast.
  if (remove_old && file_kind(name) == FileKind::regular) std::remove(name.c_str());
  run.picture_refusal = reasons.front();
  Console& c = run.console();
  for (const std::string& reason : reasons) write_record(c, " *** ERROR " + reason);
  write_record(c, " *** ERROR Writing File: " + name);
  stop_program(1, "Return code 1");
}

}  // namespace

std::string picture_file_name(std::string_view setting, std::string_view report_name) {
  std::string_view stem = report_name;
  const auto folder_end = stem.rfind('/');
  const std::size_t base = folder_end == std::string_view::npos ? 0 : folder_end + 1;
  // The digits after the dot of a name made from the cast's date
  // (T931231.023) are its hour, not a kind of file: the casts of one day
  // would otherwise share one picture.
  if (const auto dot = stem.rfind('.'); dot != std::string_view::npos && dot > base) {
    const std::string_view extension = stem.substr(dot + 1);
    if (extension.find_first_not_of("0123456789") != std::string_view::npos || extension.empty())
      stem = stem.substr(0, dot);
  }
  std::string name;
  for (std::size_t i = 0; i < setting.size(); ++i) {
    if (setting.compare(i, 2, "%s") == 0) {
      name += stem;
      ++i;
    } else {
      name += setting[i];
    }
  }
  return name;
}

void write_picture_output(Run& run, CairoLoader loader) {
  if (run.settings.picture.empty()) return;
  const std::string report = run.header.output_name;
  const std::string name = picture_file_name(run.settings.picture, report);
  // The picture never takes the place of what the pass read or wrote.
  if (auto input = input_replaced_by(run, name))
    fail(run, {"The picture would replace the input file: " + *input}, name, false);
  if (names_same_file(name, report))
    fail(run, {"The picture would replace the report: " + report}, name, false);
  std::string why;
  const std::string bytes = draw_cast_picture(run, *picture_format_of(name), why, loader);
  if (bytes.empty()) fail(run, {"Picture not drawn: " + why}, name, true);
  const FileWritten written = write_file_set({{name, bytes}})[0];
  if (written.failed_at == WriteStep::renaming)
    fail(run, rename_failure_lines(written, name), name, true);
  if (!written.ok())
    fail(run, {"Picture not written: " + std::string(std::strerror(written.error))}, name, true);
  run.written_picture = name;
  write_record(run.console(), FreeForm() << "Picture output is:" << name);
}

}  // namespace profsnd
