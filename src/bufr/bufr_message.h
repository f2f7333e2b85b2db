// The BUFR (edition 4) message of one cast: every level the loader kept, in
// the WMO template for ship-lowered CTD profiles (3 15 007), the XCTD
// template (3 15 006) where the loaded ecCodes knows it, or, for a probe
// without salinity, the XBT template (3 15 004). The message is first laid
// out as plain values (plan_bufr_message), then encoded through ecCodes.
#pragma once

#include <string>
#include <vector>

#include "platform/eccodes_library.h"
#include "state/run.h"

namespace profsnd {

inline constexpr long kCtdTemplate = 315007;
inline constexpr long kXbtTemplate = 315004;
inline constexpr long kXctdTemplate = 315006;
// The master tables of 3 15 004 and 3 15 007 as this program writes them.
inline constexpr long kMasterTables = 39;

struct BufrKey {
  enum class Kind { number, real, text };
  std::string name;
  Kind kind = Kind::number;
  long number = 0;
  double real = 0;
  std::string text;
  // Set only where the template has the key (3 15 006, whose layout comes
  // from the library's tables).
  bool where_present = false;
};

struct BufrMessagePlan {
  // Empty when the message is made; otherwise the console record that says
  // why there is none (the report is written all the same).
  std::string no_message;
  long sequence = kCtdTemplate;
  long master_tables = kMasterTables;
  long centre = 65535;  // common code table C-11; 65535: missing
  long sub_centre = 0;  // C-12
  long sub_category = 0;  // common code table C-13, data category 31
  std::vector<long> short_replications;     // 0 31 000 factors, in order
  std::vector<long> extended_replications;  // 0 31 002 factors
  std::vector<BufrKey> section_keys;        // identification section
  std::vector<BufrKey> data_keys;           // values other than the levels
  // One entry per level; kBufrMissing where the template cannot hold the
  // value. salinity is empty in the XBT template.
  std::vector<double> depth, temperature, salinity;
  // The GTSPP qualifiers (0 08 080): those before the profile, in order
  // (kMissingQualifier where the template leaves one missing), and the
  // qualifiers of each level, repeated for every level at the end.
  std::vector<long> leading_qualifiers;
  std::vector<long> level_qualifiers;
  // One console record for each value set missing.
  std::vector<std::string> notes;
};

inline constexpr long kMissingQualifier = 63;

// Lays out the message of the cast in the shared records (levels 1 to
// level_count, depths in metres) and run.settings. For an XCTD cast it asks
// the ecCodes library (loaded then) whether it knows 3 15 006.
BufrMessagePlan plan_bufr_message(const Run& run);

// The master tables version from which the library's tables define 3 15 006
// as an XCTD temperature and salinity profile, or 0.
long xctd_template_tables(const EccodesApi& api);

// The profile identifier (0 01 079): eight hexadecimal digits made from the
// ship's identifier, the date and time and the position in 10^-5 degrees.
std::string profile_identifier(const std::string& ship, long year, int month, int day, int hour,
                               int minute, double latitude, double longitude);

// How the levels go into the message. ecCodes expands the whole replicated
// template into one key per value, about 30 kB a level in 3 15 007, so
// by default (spliced) it encodes the cast with one level and with two,
// and the levels' bits are written here between the parts that come before
// and after them: the same message without the expansion (3 15 004 and
// 3 15 007; 3 15 006, whose layout comes from the library, is encoded
// whole). Or ecCodes encodes every level: each value array set whole by its
// key name, or every value by its own ranked key ("#7#salinity").
enum class LevelSetting { spliced, whole_arrays, per_level_keys };

// The encoded message, or empty with ecCodes' reason in why.
std::string encode_bufr_message(const EccodesApi& api, const BufrMessagePlan& plan,
                                std::string& why, LevelSetting setting = LevelSetting::spliced);

}  // namespace profsnd
