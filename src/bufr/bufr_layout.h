// The layout of a BUFR template as ecCodes' tables expand it: every
// descriptor with its key, scale, reference and width, and where the
// template's levels are (the first replication counted by 0 31 002). The
// message plan fills the level's elements by what they are; the encoder
// finds the bits of the level count and of the levels from it. A template
// is one descriptor more, never new code.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/libraries/eccodes_library.h"

namespace profsnd {

// One descriptor of the expanded template: value = (coded + reference) /
// 10^scale in width bits (all ones: missing). Replications and operators
// have a width of 0 here.
struct BufrElement {
  long descriptor = 0;
  std::string key;  // ecCodes' key, "depthBelowWaterSurface"
  int scale = 0;
  long reference = 0;
  int width = 0;
};

struct BufrLayout {
  std::vector<BufrElement> expanded;
  // The replication of the levels: expanded[level_at] is its 1XX000,
  // expanded[level_at + 1] its 0 31 002 count, then the level's elements.
  std::size_t level_at = 0;
  std::size_t level_size = 0;  // elements in one level

  const BufrElement& level_element(std::size_t k) const { return expanded[level_at + 2 + k]; }
  int level_bits() const;
};

// The layout of a template in a master tables version, read from the
// library's tables the first time (they do not change while the program
// runs); nothing, with the reason in why, when the library does not know
// the template or its levels are not one replication of plain elements.
const BufrLayout* bufr_layout(const EccodesApi& api, long sequence, long master_tables,
                              std::string& why);

// The layout read anew. The elements' widths come from the tables'
// element.table (in the folders of the definitions path) or, where the
// library does not name them or on request, from ecCodes' keys of the
// expanded template, which fill a table of 2^18 entries (about 30 MB).
enum class ElementSource { element_table, library_keys };
std::optional<BufrLayout> read_bufr_layout(const EccodesApi& api, long sequence,
                                           long master_tables, ElementSource source,
                                           std::string& why);

// Where the data section of a message holds its levels, for the
// replication counts it was made with (0 31 000, 0 31 001 and 0 31 002
// counts in the order ecCodes takes them) and levels as the level count.
struct BufrDataPlaces {
  std::size_t count_at = 0;     // first bit of the level count
  int count_bits = 0;
  std::size_t levels_at = 0;    // first bit of the first level
  std::size_t end = 0;          // bits of the whole data
  // Instances of each key before the levels.
  std::map<std::string, std::size_t> before_levels;
};

std::optional<BufrDataPlaces> bufr_data_places(const BufrLayout& layout,
                                               const std::vector<long>& short_counts,
                                               const std::vector<long>& delayed_counts,
                                               const std::vector<long>& extended_counts,
                                               std::size_t levels);

}  // namespace profsnd
