// The BUFR (edition 4) message of one cast: every level the loader kept, in
// the WMO template for ship-lowered CTD profiles (3 15 007), the XCTD
// template (3 15 006) where the loaded ecCodes knows it, or, for a probe
// without salinity, the XBT template (3 15 004). The message is first laid
// out as plain values (plan_bufr_message), then encoded through ecCodes.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "bufr/bufr_layout.h"
#include "platform/libraries/eccodes_library.h"
#include "state/run.h"

namespace profsnd {

inline constexpr long kCtdTemplate = 315007;
inline constexpr long kXbtTemplate = 315004;
inline constexpr long kXctdTemplate = 315006;
// The master tables of 3 15 004 and 3 15 007 as this program writes them.
inline constexpr long kMasterTables = 39;
// The originating centre when bufr-centre is not set (common code table
// C-11: missing).
inline constexpr long kMissingCentre = 65535;

struct BufrKey {
  enum class Kind { number, real, text };
  std::string name;
  Kind kind = Kind::number;
  long number = 0;
  double real = 0;
  std::string text;
};

// One element of the template's level and its value at every level, in the
// element's unit (kelvin, pascal), kBufrMissing where it has none.
struct BufrLevelColumn {
  BufrElement element;
  std::vector<double> values;
};

struct BufrMessagePlan {
  // Empty when the message is made; otherwise the console record that says
  // why there is none (the report is written all the same).
  std::string no_message;
  // Why the message cannot be made at all (the library lacks the template).
  std::string failure;
  long sequence = kCtdTemplate;
  long master_tables = kMasterTables;
  long centre = kMissingCentre;  // common code table C-11
  long sub_centre = 0;           // C-12
  long sub_category = 0;         // common code table C-13, data category 31
  // The counts of the template's delayed replications in the order ecCodes
  // takes them: 0 31 000, 0 31 001 and 0 31 002 (the first of these is the
  // levels').
  std::vector<long> short_replications;
  std::vector<long> delayed_replications;
  std::vector<long> extended_replications;
  std::vector<BufrKey> section_keys;  // identification section
  // Values other than the levels, each set where the template has its key.
  std::vector<BufrKey> data_keys;
  // The template's layout and its level's elements in order, each with a
  // value for every level.
  const BufrLayout* layout = nullptr;
  std::vector<BufrLevelColumn> levels;
  std::size_t level_count = 0;
  // One console record for each value set missing, and for a missing
  // originating centre.
  std::vector<std::string> notes;
  // What the batch outcome line adds about a message that is written.
  std::string remark;
};

// Lays out the message of the cast in the shared records (levels 1 to
// level_count, depths in metres) and run.settings, in the layout the
// library's tables give the template.
BufrMessagePlan plan_bufr_message(const EccodesApi& api, const Run& run);

// The master tables version from which the library's tables define 3 15 006
// as an XCTD temperature and salinity profile, or 0.
long xctd_template_tables(const EccodesApi& api);

// The profile identifier (0 01 079): eight characters of digits and capital
// letters, the number minute * 32400 + cell in base 36, where minute counts
// the minutes of UTC since 1950-01-01 00:00 and cell numbers the cast's
// cell of 1 degree of latitude by 2 degrees of longitude (from 90 S and
// 180 W). Casts at different minutes (up to the year 2115) or in different
// cells never share one.
std::string profile_identifier(std::chrono::sys_seconds time, double latitude, double longitude);

// How the levels go into the message. ecCodes expands the whole replicated
// template into one key per value, about 30 kB a level in 3 15 007, so
// by default (spliced) it encodes the cast with one level and the levels'
// bits are written here in its place, where the template's layout says: the
// same message without the expansion. Or ecCodes encodes every level: each
// value array set whole by its key name, or every value by its own ranked
// key ("#7#salinity"). spliced_only gives no message where the layout does
// not allow the splice (the tests ask for it).
enum class LevelSetting { spliced, whole_arrays, per_level_keys, spliced_only };

// The encoded message, or empty with the reason in why.
std::string encode_bufr_message(const EccodesApi& api, const BufrMessagePlan& plan,
                                std::string& why, LevelSetting setting = LevelSetting::spliced);

}  // namespace profsnd
