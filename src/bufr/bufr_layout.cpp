/*
 * Works out how a BUFR template is laid out in bits, so that the place of its level block in the
 * data section can be computed without decoding a message. A layout is built by letting ecCodes
 * expand the template and joining each element descriptor with its key, scale, reference and
 * width. bufr_layout keeps each result, failures included, for later calls. bufr_data_places then
 * walks a layout with the replication counts of one message and adds up widths. The counts must be
 * given in the order in which the data section uses them.
 */
#include "bufr/bufr_layout.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>

namespace profsnd {

namespace {

constexpr long kExtendedCount = 31002;

// A descriptor is a decimal number read as F XX YYY: 106000 gives kind 1, count 6, times 0, and
// 31002 gives kind 0, count 31, times 2.
int kind_of(long descriptor) { return static_cast<int>(descriptor / 100000); }
int count_of(long descriptor) { return static_cast<int>(descriptor / 1000 % 100); }
int times_of(long descriptor) { return static_cast<int>(descriptor % 1000); }

// With YYY zero the number of repeats is not in the template but in the data, in the factor
// element that follows the replication descriptor.
bool is_delayed_replication(long descriptor) {
  return kind_of(descriptor) == 1 && times_of(descriptor) == 0;
}

// An element of the tables' element.table: "code|key|type|name|unit|scale|
// reference|width|...".
struct TableElement {
  std::string key;
  int scale = 0;
  long reference = 0;
  int width = 0;
};

// The elements of a master tables version, from the first folder of the
// definitions path that has its table (the overlay first, as ecCodes takes
// it). Read here, since ecCodes' own table of them fills 2^18 entries.
std::map<long, TableElement> read_element_table(const EccodesApi& api, long master_tables) {
  std::map<long, TableElement> elements;
  const std::string path = eccodes_definition_path(api);
  // Stepping past the colon puts from at path.size() + 1 after the last folder, which ends the
  // loop. A folder without the file yields no lines, so the search goes on to the next one.
  for (std::size_t from = 0; from <= path.size() && elements.empty();) {
    std::size_t colon = path.find(':', from);
    if (colon == std::string::npos) colon = path.size();
    std::ifstream in(path.substr(from, colon - from) + "/bufr/tables/0/wmo/" +
                     std::to_string(master_tables) + "/element.table");
    from = colon + 1;
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> cells;
      std::stringstream split(line);
      for (std::string cell; std::getline(split, cell, '|');) cells.push_back(cell);
      // Passes over short rows and rows that do not begin with a digit, such as headings, so the
      // conversions below always have cells 5 to 7.
      if (cells.size() < 8 || cells[0].empty() || cells[0][0] < '0' || cells[0][0] > '9') continue;
      TableElement e;
      e.key = cells[1];
      e.scale = std::atoi(cells[5].c_str());
      e.reference = std::atol(cells[6].c_str());
      e.width = std::atoi(cells[7].c_str());
      // atol reads base ten whatever the leading zeros, so a code written 012101 is stored as
      // 12101, the form the expanded descriptors have. A code that comes twice keeps its last row.
      elements[std::atol(cells[0].c_str())] = std::move(e);
    }
  }
  return elements;
}

// The same from ecCodes' keys of the expanded template, for a library that
// does not say where its tables are (slower: it fills a table of 2^18
// entries).
std::map<long, TableElement> elements_from_library(const BufrHandle& h,
                                                   const std::vector<long>& descriptors) {
  std::map<long, TableElement> elements;
  std::vector<long> widths, scales, references;
  std::vector<std::string> keys;
  // The four arrays are matched to the descriptors by index, so a failed read or a differing
  // length gives up with an empty map. The caller then reports the first element it cannot find.
  if (h.get_long_array("expandedOriginalWidths", widths) != 0 ||
      h.get_long_array("expandedOriginalScales", scales) != 0 ||
      h.get_long_array("expandedOriginalReferences", references) != 0 ||
      h.get_string_array("expandedAbbreviations", keys) != 0 || widths.size() != descriptors.size() ||
      scales.size() != descriptors.size() || references.size() != descriptors.size() ||
      keys.size() != descriptors.size())
    return elements;
  for (std::size_t i = 0; i < descriptors.size(); ++i)
    if (kind_of(descriptors[i]) == 0)
      elements[descriptors[i]] = {keys[i], static_cast<int>(scales[i]), references[i],
                                  static_cast<int>(widths[i])};
  return elements;
}

}  // namespace

std::optional<BufrLayout> read_bufr_layout(const EccodesApi& api, long sequence,
                                           long master_tables, ElementSource source,
                                           std::string& why) {
  // Set ahead of the work as the reason for early returns that give none of their own; it is
  // cleared once every element has been found.
  why = "the tables of master tables version " + std::to_string(master_tables) +
        " do not define template " + std::to_string(sequence);
  auto h = BufrHandle::from_sample(api, "BUFR4", why);
  if (!h) return std::nullopt;
  std::vector<long> descriptors;
  // The tables version goes in before the descriptors, so that the expansion read back last is
  // made under that version.
  if (h->set_long("masterTablesVersionNumber", master_tables) != 0 ||
      h->set_long("skipExtraKeyAttributes", 1) != 0 ||
      h->set_long_array("unexpandedDescriptors", {sequence}) != 0 ||
      h->get_long_array("expandedDescriptors", descriptors) != 0 || descriptors.empty())
    return std::nullopt;
  std::map<long, TableElement> table;
  if (source == ElementSource::element_table) table = read_element_table(api, master_tables);
  // Reached with an empty table either because the caller chose the library as source or because
  // no element table could be read.
  if (table.empty()) table = elements_from_library(*h, descriptors);
  std::vector<long> widths, scales, references;
  std::vector<std::string> keys;
  for (long d : descriptors) {
    const auto e = table.find(d);
    // Only elements must be in the table. Replication descriptors get an empty key and zeros,
    // which keeps the four lists in step with descriptors.
    if (kind_of(d) == 0 && e == table.end()) {
      why = "the tables of master tables version " + std::to_string(master_tables) +
            " have no element " + std::to_string(d);
      return std::nullopt;
    }
    const bool element = e != table.end();
    keys.push_back(element ? e->second.key : std::string());
    widths.push_back(element ? e->second.width : 0);
    scales.push_back(element ? e->second.scale : 0);
    references.push_back(element ? e->second.reference : 0);
  }
  why.clear();
  BufrLayout layout;
  bool found = false;
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    BufrElement e;
    e.descriptor = descriptors[i];
    e.key = keys[i];
    if (kind_of(e.descriptor) == 0) {
      e.scale = static_cast<int>(scales[i]);
      e.reference = references[i];
      e.width = static_cast<int>(widths[i]);
    }
    // The first delayed replication counted by 0 31 002 is taken as the levels; later ones are
    // left as ordinary entries.
    if (!found && is_delayed_replication(e.descriptor) && i + 1 < descriptors.size() &&
        descriptors[i + 1] == kExtendedCount) {
      found = true;
      layout.level_at = i;
      layout.level_size = static_cast<std::size_t>(count_of(e.descriptor));
    }
    layout.expanded.push_back(std::move(e));
  }
  const std::string name = std::to_string(sequence);
  // The replication and its factor take two places before the level elements: with level_at 40 and
  // six elements the last is at 47, so at least 48 entries are needed.
  if (!found || layout.level_at + 2 + layout.level_size > layout.expanded.size()) {
    why = "template " + name + " has no levels counted by 0 31 002";
    return std::nullopt;
  }
  // A replication or operator inside a level could make its size vary, while the walk multiplies
  // one fixed level size by the number of levels.
  for (std::size_t k = 0; k < layout.level_size; ++k)
    if (kind_of(layout.level_element(k).descriptor) != 0) {
      why = "the levels of template " + name + " are not plain elements";
      return std::nullopt;
    }
  return layout;
}

namespace {

// The walk of the data section through the expanded descriptors.
struct Walk {
  const BufrLayout& layout;
  // Borrowed lists, indexed by the last digit of the factor descriptor; used holds how many
  // entries of each have been consumed.
  const std::vector<long>* counts[3];  // 0 31 000, 0 31 001, 0 31 002
  std::size_t levels;
  std::size_t used[3] = {0, 0, 0};
  std::size_t bits = 0;
  bool at_levels = false;
  bool ok = true;
  BufrDataPlaces places;

  // Descriptors [from, from + count); the index after them.
  std::size_t run(std::size_t from, std::size_t count) {
    std::size_t i = from;
    const std::size_t end = from + count;
    while (ok && i < end) {
      if (i >= layout.expanded.size()) {
        ok = false;
        break;
      }
      const BufrElement& e = layout.expanded[i];
      if (kind_of(e.descriptor) == 0) {
        // Counts occurrences, not descriptors: an element in a group repeated three times adds
        // three. Replication factors add their bits but are not counted here.
        if (!at_levels) ++places.before_levels[e.key];
        bits += static_cast<std::size_t>(e.width);
        ++i;
        continue;
      }
      if (!is_delayed_replication(e.descriptor) || i + 1 >= layout.expanded.size()) {
        ok = false;  // an operator or a fixed replication: not laid out here
        break;
      }
      const BufrElement& factor = layout.expanded[i + 1];
      const int which = static_cast<int>(factor.descriptor - 31000);
      if (which < 0 || which > 2) {
        ok = false;
        break;
      }
      const bool levels_here = i == layout.level_at;
      if (levels_here) {
        // Taken before the factor's width is added, so it is the offset of the level count itself,
        // from the start of the walk.
        places.count_at = bits;
        places.count_bits = factor.width;
      }
      const std::vector<long>& list = *counts[which];
      // A list that has run out gives zero repeats, and the next line marks the walk as failed.
      const std::size_t n = used[which] < list.size() ? static_cast<std::size_t>(list[used[which]]) : 0;
      if (used[which]++ >= list.size()) ok = false;
      bits += static_cast<std::size_t>(factor.width);
      const std::size_t inner = static_cast<std::size_t>(count_of(e.descriptor));
      if (levels_here) {
        places.levels_at = bits;
        at_levels = true;
        // The caller's level count is used, not the entry just taken from the list, though that
        // entry must exist. With levels_at 316 and ten levels of 43 bits, the walk goes on at bit
        // 746.
        bits += levels * static_cast<std::size_t>(layout.level_bits());
        i += 2 + inner;
        continue;
      }
      // Preset to the entry after the body, since a count of zero never enters the loop and the
      // body must still be skipped.
      std::size_t next = i + 2 + inner;
      for (std::size_t r = 0; r < n && ok; ++r) next = run(i + 2, inner);
      i = next;
    }
    return i;
  }
};

}  // namespace

int BufrLayout::level_bits() const {
  int bits = 0;
  for (std::size_t k = 0; k < level_size; ++k) bits += level_element(k).width;
  return bits;
}

const BufrLayout* bufr_layout(const EccodesApi& api, long sequence, long master_tables,
                              std::string& why) {
  struct Known {
    std::optional<BufrLayout> layout;
    std::string why;
  };
  // Nothing is erased, and map nodes stay in place on insertion, so pointers handed out earlier
  // remain valid as more templates are added.
  static std::map<std::tuple<const EccodesApi*, long, long>, Known> known;
  const auto key = std::make_tuple(&api, sequence, master_tables);
  auto it = known.find(key);
  if (it == known.end()) {
    Known k;
    k.layout = read_bufr_layout(api, sequence, master_tables, ElementSource::element_table, k.why);
    it = known.emplace(key, std::move(k)).first;
  }
  if (!it->second.layout) {
    why = it->second.why;
    return nullptr;
  }
  return &*it->second.layout;
}

std::optional<BufrDataPlaces> bufr_data_places(const BufrLayout& layout,
                                               const std::vector<long>& short_counts,
                                               const std::vector<long>& delayed_counts,
                                               const std::vector<long>& extended_counts,
                                               std::size_t levels) {
  // The values follow the declaration order of Walk's members; a member added or moved there must
  // be matched here.
  Walk w{layout, {&short_counts, &delayed_counts, &extended_counts}, levels, {0, 0, 0}, 0, false,
         true, {}};
  w.run(0, layout.expanded.size());
  // A walk that never met the level block has no level offsets to give, so it counts as a failure
  // too.
  if (!w.ok || !w.at_levels) return std::nullopt;
  w.places.end = w.bits;
  return w.places;
}

}  // namespace profsnd
