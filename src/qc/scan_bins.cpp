// Raw scans into the bins of the downcast. The scans that pass the checks
// are gathered first, because the downcast ends at the greatest pressure,
// which is known only when every scan has been seen. Scans from a loop of
// the ship's roll fall back into bins already begun and are averaged there.
#include "qc/scan_bins.h"

#include <cmath>
#include <map>

namespace profsnd {

namespace {

struct BinSum {
  double temperature = 0.0;
  double salinity = 0.0;
  int count = 0;
};

// The counter of a scan's first fault; nullptr when the scan is kept.
int* first_fault(const RawScan& scan, bool temperature_only, ScanBins& bins) {
  if (scan.flagged) return &bins.flagged;
  if (!scan.values) return &bins.bad_values;
  const LevelValues& v = *scan.values;
  // A value that is no number (a salinity derived from a broken cell) fails
  // the comparisons below as well.
  if (!(v.depth >= 0.0f)) return &bins.above_water;
  if (!(v.temperature >= kLowestTemperature && v.temperature <= kHighestTemperature))
    return &bins.impossible_temperature;
  if (!temperature_only && !(v.salinity >= kLowestSalinity && v.salinity <= kHighestSalinity))
    return &bins.impossible_salinity;
  return nullptr;
}

}  // namespace

ScanBins bin_raw_scans(const std::vector<RawScan>& scans, bool temperature_only) {
  ScanBins bins;
  bins.scans_read = static_cast<int>(scans.size());
  std::vector<LevelValues> kept;
  kept.reserve(scans.size());
  std::size_t deepest = 0;
  for (const RawScan& scan : scans) {
    if (int* fault = first_fault(scan, temperature_only, bins)) {
      ++*fault;
      continue;
    }
    // The first scan of the greatest pressure ends the downcast: the equal
    // scans after it are already the way up.
    if (kept.empty() || scan.values->depth > kept[deepest].depth) deepest = kept.size();
    kept.push_back(*scan.values);
  }
  if (kept.empty()) return bins;
  bins.greatest = kept[deepest].depth;
  bins.scans_used = static_cast<int>(deepest + 1);

  std::map<double, BinSum> sums;
  auto current = sums.end();
  for (std::size_t i = 0; i <= deepest; ++i) {
    const LevelValues& v = kept[i];
    const double bin = std::floor(static_cast<double>(v.depth) + 0.5);
    // Scans come in runs of the same bin; the map is searched only when the
    // bin changes.
    if (current == sums.end() || current->first != bin) current = sums.try_emplace(bin).first;
    current->second.temperature += v.temperature;
    current->second.salinity += v.salinity;
    ++current->second.count;
  }
  bins.levels.reserve(sums.size());
  for (const auto& [bin, sum] : sums) {
    bins.levels.push_back(LevelValues{static_cast<float>(bin),
                                      static_cast<float>(sum.temperature / sum.count),
                                      static_cast<float>(sum.salinity / sum.count)});
  }
  return bins;
}

}  // namespace profsnd
