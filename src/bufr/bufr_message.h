// The BUFR (edition 4) message of one cast: every level the loader kept, in
// the WMO template for ship-lowered CTD profiles (3 15 007) or, for a probe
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

struct BufrKey {
  enum class Kind { number, real, text };
  std::string name;
  Kind kind = Kind::number;
  long number = 0;
  double real = 0;
  std::string text;
};

struct BufrMessagePlan {
  long sequence = kCtdTemplate;
  long sub_category = 0;  // common code table C-13, data category 31
  std::vector<long> short_replications;     // 0 31 000 factors, in order
  std::vector<long> extended_replications;  // 0 31 002 factors
  std::vector<BufrKey> section_keys;        // identification section
  std::vector<BufrKey> data_keys;           // values other than the levels
  // One entry per level; kBufrMissing where the template cannot hold the
  // value. salinity is empty in the XBT template.
  std::vector<double> depth, temperature, salinity;
  // One console record for each value set missing.
  std::vector<std::string> notes;
};

// Lays out the message of the cast in the shared records (levels 1 to
// level_count, depths in metres).
BufrMessagePlan plan_bufr_message(const Run& run);

// How the levels go into the message: each value array set whole by its key
// name, or every value by its own ranked key ("#7#salinity").
enum class LevelSetting { whole_arrays, per_level_keys };

// The encoded message, or empty with ecCodes' reason in why.
std::string encode_bufr_message(const EccodesApi& api, const BufrMessagePlan& plan,
                                std::string& why,
                                LevelSetting setting = LevelSetting::whole_arrays);

}  // namespace profsnd
