#include "picture/picture_output.h"

#include "platform/os/files.h"
#include "support/input_guard.h"

namespace profsnd {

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
      // A folder before %s is where the picture goes: the report's own
      // folder is not given twice (out/%s.png with out/X.TES is out/X.png).
      const bool folder_given = name.find('/') != std::string::npos;
      name += folder_given ? stem.substr(base) : stem;
      ++i;
    } else {
      name += setting[i];
    }
  }
  return name;
}

std::optional<Product> picture_product(const Run& run, CairoLoader loader) {
  if (run.settings.picture.empty()) return std::nullopt;
  const std::string report = run.header.output_name;
  Product p;
  p.kind = "picture";
  p.label = "Picture";
  p.what = "Picture";
  p.name = picture_file_name(run.settings.picture, report);
  // The picture never takes the place of what the pass read or wrote.
  if (auto input = input_replaced_by(run, p.name)) {
    p.failure = "The picture would replace the input file: " + *input;
    p.name_refused = true;
  } else if (names_same_file(p.name, report) || same_write_target(p.name, report)) {
    p.failure = "The picture would replace the report: " + report;
    p.name_refused = true;
  } else {
    std::string why;
    std::string bytes = draw_cast_picture(run, *picture_format_of(p.name), why, loader);
    if (bytes.empty()) p.failure = "Picture not drawn: " + why;
    else p.bytes = std::move(bytes);
  }
  return p;
}

}  // namespace profsnd
