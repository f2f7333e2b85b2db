/*
 * Runs the quality tests on a cast and turns the flags into console records, a one-line summary
 * and the outcome that qc-action asks for. The position is judged apart from the levels:
 * test_position_at_sea gets the shoreline through the caller's CoastlineCache, and its result is
 * handed to run_quality_stage. There the flagged values are listed and summed up while levels and
 * flags still have their first numbering. Only then may bad levels be dropped, with profile,
 * pressures and flags closed up together, before the flags go to the run.
 */
#include "control/quality_stage.h"

#include <cmath>
#include <string>
#include <vector>

#include <cerrno>

#include "cast/cast_facts.h"
#include "platform/os/files.h"
#include "platform/os/mapped_file.h"
#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "support/file_open.h"

namespace profsnd {

namespace {

// The console lists this many flagged values, then says how many more.
constexpr int kListedFlags = 10;

std::string trimmed_f(double value, int decimals) {
  std::string text = format_f(value, 12, decimals);
  return text.substr(text.find_first_not_of(' '));
}

// Whatever is not kFlagBad reads as "probably bad", so callers must hold back unflagged values
// themselves.
std::string flag_words(std::uint8_t flag) { return flag == kFlagBad ? "bad" : "probably bad"; }

std::string levels_text(int count, std::string_view what) {
  return std::to_string(count) + (count == 1 ? " level " : " levels ") + std::string(what);
}

// "1 level flagged bad at 455.4 m, position 12 km inland": what the batch
// outcome line and a refusal say of the checks; empty when nothing was
// flagged. Under qc-action drop the levels are said to be left out, so that
// a log tells a report without them from one that holds them.
std::string summary_of(const QcResult& r, std::span<const float> depth, bool left_out) {
  std::string text;
  auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  for (std::uint8_t flag : {kFlagBad, kFlagProbablyBad}) {
    int count = 0;
    float first = 0;
    // A level counts once, under the worse of its two flags. count++ runs only on a match, so
    // first keeps the depth of the first match: three from 455.4 m on give "3 levels flagged bad,
    // the first at 455.4 m".
    for (std::size_t i = 0; i < depth.size(); ++i)
      if (std::max(r.flags.temperature[i], r.flags.salinity[i]) == flag && count++ == 0) first = depth[i];
    const std::string what = "flagged " + flag_words(flag) + (left_out ? " and left out" : "");
    if (count == 1) add("1 level " + what + " at " + trimmed_f(first, 1) + " m");
    if (count > 1) add(levels_text(count, what) + ", the first at " + trimmed_f(first, 1) + " m");
  }
  if (r.position_test == QcTest::position_at_sea)
    add("position " + std::to_string(static_cast<long>(std::lround(r.inland_km))) + " km inland");
  return text;
}

// One record for each flagged value, the first few of them.
void write_flagged_levels(Run& run, const QcResult& r) {
  Console& c = run.console();
  int listed = 0, more = 0;
  auto list = [&](std::string_view what, float value, std::string_view unit, int i, std::uint8_t flag,
                  QcTest test) {
    if (flag < kFlagProbablyBad) return;
    // Values are counted, not levels, so one level can use two of the ten places. With 13 flagged
    // values, ten records are written and more ends at 3.
    if (listed++ >= kListedFlags) {
      ++more;
      return;
    }
    write_record(c, " " + std::string(what) + " " + trimmed_f(value, 2) + std::string(unit) + " at " +
                        trimmed_f(run.profile.depth(i + 1), 1) + " m " + std::string(qc_test_name(test).failed) +
                        ": flagged " + flag_words(flag));
  };
  for (int i = 0; i < static_cast<int>(r.flags.temperature.size()); ++i) {
    const auto k = static_cast<std::size_t>(i);
    list("Temperature", run.profile.temperature(i + 1), " \u00b0C", i, r.flags.temperature[k], r.temperature_test[k]);
    list("Salinity", run.profile.salinity(i + 1), "", i, r.flags.salinity[k], r.salinity_test[k]);
  }
  if (more > 0) write_record(c, " ... and " + std::to_string(more) + " more values flagged.");
  if (r.position_test == QcTest::position_at_sea)
    write_record(c, " Position " + std::to_string(static_cast<long>(std::lround(r.inland_km))) +
                        " km inland (more than " + std::to_string(run.settings.qc_land_km) +
                        " km): flagged " + flag_words(r.flags.position));
}

// Takes the levels flagged bad out of the profile and their flags with them,
// and out of a pressure cast's pressures, which the message sends beside
// the depths.
void drop_bad_levels(Run& run, QcResult& r) {
  Profile& p = run.profile;
  std::vector<float>& pressures = run.pressures;
  // Closes the gaps in place: kept never runs ahead of i, so a level is read before its place is
  // written over. With five levels and only the second bad, levels 3, 4 and 5 move to places 2, 3
  // and 4.
  int kept = 0;
  const int n = run.header.level_count;
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (flagged_bad(r.flags.temperature[k]) || flagged_bad(r.flags.salinity[k])) continue;
    const auto to = static_cast<std::size_t>(kept);
    p.depth(kept + 1) = p.depth(i + 1);
    p.temperature(kept + 1) = p.temperature(i + 1);
    p.salinity(kept + 1) = p.salinity(i + 1);
    // Pressures may be empty or shorter than the profile; to is never above k, so this one test
    // covers both indexes.
    if (k < pressures.size()) pressures[to] = pressures[k];
    r.flags.temperature[to] = r.flags.temperature[k];
    r.flags.salinity[to] = r.flags.salinity[k];
    ++kept;
  }
  if (kept == n) return;
  write_record(run.console(), " " + levels_text(n - kept, "flagged bad") + " left out (qc-action drop).");
  r.flags.temperature.resize(static_cast<std::size_t>(kept));
  r.flags.salinity.resize(static_cast<std::size_t>(kept));
  if (pressures.size() > static_cast<std::size_t>(kept)) pressures.resize(static_cast<std::size_t>(kept));
  // The profile's columns keep their length and the old values beyond kept, so level_count alone
  // says where the profile ends. It becomes 0 when every level is bad.
  run.header.level_count = static_cast<std::int16_t>(kept);
}

// The shoreline from the program's cache when it was made from this very
// file, else from the file (and the cache made for the next run).
std::optional<Coastline> load_coastline(const std::string& source, const std::string& cache_folder,
                                        std::string& why) {
  const std::optional<FileStamp> stamp = file_stamp(source);
  if (!stamp) {
    why = source + ": " + file_error_reason(errno);
    return std::nullopt;
  }
  // Without a slash, npos + 1 wraps to 0 and the whole text is the name. Folder "/c" and source
  // "/a/b.nc" give "/c/b.nc.map", so shorelines of the same file name share one cache file.
  const std::string name = source.substr(source.rfind('/') + 1);
  const std::string cached = cache_folder.empty() ? "" : cache_folder + "/" + name + ".map";
  if (!cached.empty()) {
    if (auto file = MappedFile::open(cached))
      if (auto c = coastline_from_cache(file, *stamp)) return c;
  }
  // Loaded only when the cache gave nothing, so a run with a usable cache needs no NetCDF library.
  const NetcdfApi* api = load_netcdf(why);
  if (!api) {
    why += " (Debian package " + std::string(kNetcdfPackage) + ")";
    return std::nullopt;
  }
  std::optional<Coastline> c = read_coastline(*api, source, why);
  // A cache that cannot be written costs the next run the time again.
  if (c && !cached.empty() && make_folders(cache_folder) == 0)
    write_file_replacing(cached, coastline_cache_bytes(*c, *stamp));
  return c;
}

}  // namespace

PositionAtSea test_position_at_sea(Run& run, CoastlineCache& cache) {
  std::string reason;
  const auto off = parse_qc_tests_off(run.settings.qc_tests_off, reason);
  // Asked before the cache is touched: with the test off no shoreline is read and no record
  // complains of a missing one.
  if (off && off->off(QcTest::position_at_sea)) return {};
  if (!cache.tried) {
    // Set before the load so that a failure counts as a try too; later passes then neither read
    // the file again nor repeat the record.
    cache.tried = true;
    std::string why;
    cache.coastline = load_coastline(run.settings.qc_coastline, run.settings.cache_folder, why);
    if (!cache.coastline)
      write_record(run.console(), " Position at sea not evaluated: no coastline (Debian package " +
                                      std::string(kCoastlinePackage) + "): " + why);
  }
  if (!cache.coastline) return {};
  const CastFacts facts = cast_facts(run);
  return position_at_sea(*cache.coastline, facts.latitude.decimal, facts.longitude.decimal);
}

bool run_quality_stage(Run& run, const PositionAtSea& position) {
  const int n = run.header.level_count;
  // The span looks into the profile's own column and copies nothing, so dropping levels later
  // changes what it shows.
  const std::span<const float> depth(run.profile.depth_column.data(), static_cast<std::size_t>(n));
  const CastFacts facts = cast_facts(run);
  QcCast cast{depth,
              {run.profile.temperature_column.data(), static_cast<std::size_t>(n)},
              {run.profile.salinity_column.data(), static_cast<std::size_t>(n)},
              run.temperature_only,
              facts.latitude.decimal,
              facts.longitude.decimal,
              position};
  QcSettings settings;
  std::string reason;
  if (auto off = parse_qc_tests_off(run.settings.qc_tests_off, reason)) settings.off = *off;
  settings.land_km = run.settings.qc_land_km;
  QcResult r = run_quality_checks(cast, settings);
  write_flagged_levels(run, r);
  const std::string& action = run.settings.qc_action;
  // Must come before drop_bad_levels, which moves the depths under the span and shortens the flag
  // vectors that summary_of indexes by the span's length.
  run.quality_summary = summary_of(r, depth, action == "drop");

  bool any_bad = false;
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    any_bad = any_bad || flagged_bad(r.flags.temperature[k]) || flagged_bad(r.flags.salinity[k]);
  }
  // position_test names the test that failed, so position_at_sea here means a position found on
  // land.
  const bool on_land = r.position_test == QcTest::position_at_sea;
  if (action == "refuse" && (any_bad || on_land)) {
    write_record(run.console(), " *** ERROR No report: " + run.quality_summary + " (qc-action refuse).");
    note_refusal(run, "quality: " + run.quality_summary);
    // A refused cast keeps all its levels, so the uncut flags still match them one for one.
    run.level_flags = std::move(r.flags);
    return false;
  }
  if (action == "drop") drop_bad_levels(run, r);
  run.level_flags = std::move(r.flags);
  return true;
}

}  // namespace profsnd
