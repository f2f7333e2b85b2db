// The picture file of a pass: its name from the picture setting and the
// report's name, drawn after the report is in place and written through
// the replacing write.
#pragma once

#include <string>

#include "picture/cast_picture.h"
#include "state/run.h"

namespace profsnd {

// The setting's file name with every %s replaced by the report's name
// without its extension ("OUT/CAST.TES" gives "OUT/CAST"); digits after the
// last dot are part of the name ("T931231.023", named from the cast's date
// and hour, stays whole).
std::string picture_file_name(std::string_view setting, std::string_view report_name);

// Draws the pass's cast into the picture its settings name (nothing when
// they name none) and says "Picture output is: NAME". A picture that cannot
// be drawn or written leaves the report alone, removes the file's older
// picture (it shows another cast), writes its error records and stops the
// run with exit code 1.
void write_picture_output(Run& run, CairoLoader loader = load_cairo);

}  // namespace profsnd
