// The TESAC (FM 64, "KKXX") report of one cast: its groups built from the
// station record and the selected levels, and encode_tesac, which builds the
// report and hands it to the output (tesac_output.h).
#pragma once

#include <array>
#include <optional>
#include <string>

#include "state/run.h"
#include "runtime/fixed_text.h"

namespace profsnd {

using TesacGroup = FixedText<5>;

// The report as its fixed-width items, in the order of the report.
struct TesacMessage {
  static constexpr std::string_view identifier = "KKXX";
  TesacGroup date_group;       // YYMMJ
  TesacGroup time_group;       // GGgg/
  TesacGroup latitude_group;   // QcLaLaLaLa
  TesacGroup longitude_group;  // LoLoLoLoLo
  TesacGroup indicator_group;  // 888k1k2
  // Depth, temperature and salinity group of each level in turn; a cast
  // without salinity has no salinity groups.
  std::array<TesacGroup, 3 * kPointSlots> level_groups;
  int level_group_count = 0;
  CallSign call_sign;
};

// Builds the report from the station record and the selected levels. Levels
// whose values do not fit their groups are left out (with a console line
// each), and of neighbouring levels with the same depth in whole metres only
// the first stays; point_level, point_kind and point_count are shortened to
// match. Stores the quadrant in the header. The date, time and position are
// the cast's facts (cast_facts); a header whose date is not of the calendar
// is kept from the report by make_tesac_report before this is called.
TesacMessage build_tesac_message(Run& run);

// The report as the one line of the output file, without its line end.
std::string tesac_line(const TesacMessage& message);

// Builds the TESAC report from the shared records; nothing, with the reason
// shown and status 1, when an item of the station or no level fits it.
std::optional<TesacMessage> make_tesac_report(Run& run);

// Builds the TESAC report, writes it alone to the output file, shows it,
// and sets status (0 written, 1 failed).
void encode_tesac(Run& run);

}  // namespace profsnd
