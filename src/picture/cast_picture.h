// The picture of a cast beside its report: depth downwards, temperature and
// salinity on axes of their own scaled to the data, the levels the report
// selected marked, a legend and a title naming the cast. Drawn with cairo
// into a PNG, SVG or PDF file's bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/libraries/cairo_library.h"
#include "state/run.h"

namespace profsnd {

enum class PictureFormat { png, svg, pdf };

// The format a file's extension names (.png, .svg, .pdf in any case);
// nullopt for any other name.
std::optional<PictureFormat> picture_format_of(std::string_view file_name);

// The picture of the last pass's cast (its levels as the report uses them,
// its selected levels, its header and where a cut ended the read) as the
// bytes of a file of the format; empty, with the reason in why, when cairo
// cannot be loaded or fails to draw.
std::string draw_cast_picture(const Run& run, PictureFormat format, std::string& why,
                              CairoLoader loader = load_cairo);

}  // namespace profsnd
