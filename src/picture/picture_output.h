// The picture file of a pass: its name from the picture setting and the
// report's name, drawn as bytes before anything is written and written in
// one set with the report.
#pragma once

#include <optional>
#include <string>

#include "picture/cast_picture.h"
#include "state/run.h"
#include "support/output_stage.h"

namespace profsnd {

// The setting's file name with every %s replaced by the report's name
// without its extension ("OUT/CAST.TES" gives "OUT/CAST"), or by the name
// alone where the setting names a folder before it ("out/%s.png" with
// "out/X.TES" gives "out/X.png"); digits after the last dot are part of the
// name ("T931231.023", named from the cast's date and hour, stays whole).
std::string picture_file_name(std::string_view setting, std::string_view report_name);

// The pass's picture as a product of the output stage: drawn as the
// settings name it, or none when they name none. A picture that cannot be
// drawn carries its reason and no bytes, so the set removes the file's
// older picture (it shows another cast); a name that is the input file or
// the report is refused and no file of it is touched.
std::optional<Product> picture_product(const Run& run, CairoLoader loader = load_cairo);

}  // namespace profsnd
