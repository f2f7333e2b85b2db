// Timings of the hot paths on a cast of 20,000 levels, the profile's
// capacity (an XCTD to 1000 m at 0.05 m): loading the data lines with their
// cuts, the significant-level selection (a smooth cast, and a spiky one that
// escalates the tolerances 49 times before it is rejected), and the
// report encoder, and the BUFR message of 5000 and 20,000 levels (both
// templates, the levels written between ecCodes' parts or set by ecCodes,
// with the process's peak memory). Each reports levels per second. Besides, a raw Sea-Bird file of a
// million scans read and binned into its downcast, in scans per second.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "bufr/bufr_message.h"
#include "testkit/bufr_tables.h"
#include "platform/console/stream_console.h"
#include "profile/cnv_reader.h"
#include "qc/coastline.h"
#include "qc/inflection_points.h"
#include "qc/quality_checks.h"
#include "qc/profile_loader.h"
#include "qc/scan_bins.h"
#include "tesac/tesac_encoder.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

constexpr int kLevels = kMaxLevels;

// Output goes nowhere and every question is answered with ENTER, however
// many iterations the benchmark runs.
class EndlessConsole : public StreamConsole {
 public:
  EndlessConsole() : StreamConsole(nullptr, sink()) {}
  std::optional<std::string> read_line(int) override { return std::string(); }

 private:
  static std::FILE* sink() {
    static std::FILE* f = std::fopen("/dev/null", "w");
    return f;
  }
};

struct BenchRun {
  BenchRun() : platform{&console, &clock, &speaker, nullptr, &shell}, run(platform) {}
  EndlessConsole console;
  testing::FixedClock clock;
  testing::RecordingSpeaker speaker;
  testing::RecordingShell shell;
  Platform platform;
  Run run;
};

// A smooth cast: a mixed layer, a thermocline and a slow decline below.
float smooth_temperature(float z) { return 4.0f + 20.0f / (1.0f + std::exp((z - 150.0f) / 40.0f)); }
float smooth_salinity(float z) { return 34.5f + 0.5f * std::tanh((z - 300.0f) / 200.0f); }

constexpr float kSpacing = 0.05f;
float depth_of(int level) { return 2.0f + kSpacing * static_cast<float>(level - 1); }

// 32 straight pieces, zigzagging wider than any allowed tolerance: every
// pass walks three quarters of the cast before it runs out of points.
constexpr int kPiece = kLevels / 32;
float zigzag(int level, float low, float high) {
  int phase = level % (2 * kPiece);
  float f = static_cast<float>(phase < kPiece ? phase : 2 * kPiece - phase) / kPiece;
  return low + (high - low) * f;
}

void fill_smooth(Run& run) {
  run.header.level_count = kLevels;
  for (int l = 1; l <= kLevels; ++l) {
    float z = depth_of(l);
    run.profile.depth(l) = z;
    run.profile.temperature(l) = smooth_temperature(z);
    run.profile.salinity(l) = smooth_salinity(z);
  }
}

void fill_spiky(Run& run) {
  run.header.level_count = kLevels;
  for (int l = 1; l <= kLevels; ++l) {
    run.profile.depth(l) = depth_of(l);
    run.profile.temperature(l) = zigzag(l, 5.0f, 25.0f);
    run.profile.salinity(l) = zigzag(l + kPiece / 2, 33.0f, 36.0f);
  }
}

void count_levels(benchmark::State& state) {
  state.counters["levels"] =
      benchmark::Counter(kLevels, benchmark::Counter::kIsIterationInvariantRate);
}

// The data rows of an XCTD file: depth, temperature, conductivity and
// salinity, separated by tabs.
void BM_LoadProfile(benchmark::State& state) {
  testing::TempDir dir;
  std::string text;
  char line[64];
  for (int l = 1; l <= kLevels; ++l) {
    float z = depth_of(l);
    std::snprintf(line, sizeof line, "\t%.2f\t%.3f\t40.12\t%.3f\n", z, smooth_temperature(z),
                  smooth_salinity(z));
    text += line;
  }
  dir.write("CAST.EDF", text);
  BenchRun b;
  for (auto _ : state) {
    b.run.data_file.open(dir.file("CAST.EDF"));
    load_profile_data(b.run, false, " \t", true);
    b.run.data_file.close();
    benchmark::DoNotOptimize(b.run.header.level_count);
  }
  if (b.run.header.level_count != kLevels) state.SkipWithError("the loader cut levels");
  count_levels(state);
}
BENCHMARK(BM_LoadProfile)->Unit(benchmark::kMillisecond);

void BM_SelectSmooth(benchmark::State& state) {
  BenchRun b;
  fill_smooth(b.run);
  for (auto _ : state) {
    b.run.header.temp_tolerance = 0.01f;
    b.run.header.salt_tolerance = 0.04f;
    select_inflection_points(b.run, kMaxPoints);
    benchmark::DoNotOptimize(b.run.header.point_count);
  }
  state.counters["points"] = b.run.header.point_count;
  count_levels(state);
}
BENCHMARK(BM_SelectSmooth)->Unit(benchmark::kMillisecond);

void BM_SelectFortyNineEscalations(benchmark::State& state) {
  BenchRun b;
  fill_spiky(b.run);
  for (auto _ : state) {
    b.run.header.temp_tolerance = 0.01f;
    b.run.header.salt_tolerance = 0.04f;
    select_inflection_points(b.run, kMaxPoints);
    benchmark::DoNotOptimize(b.run.header.point_count);
  }
  // The 49th escalation takes the salinity tolerance past 4.0.
  if (b.run.header.point_count != 1 || b.run.header.salt_tolerance <= 4.0f ||
      b.run.header.temp_tolerance > 1.1f)
    state.SkipWithError("the spiky cast was not rejected at the 49th escalation");
  count_levels(state);
}
BENCHMARK(BM_SelectFortyNineEscalations)->Unit(benchmark::kMillisecond);

void BM_EncodeReport(benchmark::State& state) {
  BenchRun b;
  fill_smooth(b.run);
  select_inflection_points(b.run, kMaxPoints);
  StationHeader selected = b.run.header;
  for (auto _ : state) {
    b.run.header = selected;  // the encoder shortens the point table in place
    std::string line = tesac_line(build_tesac_message(b.run));
    benchmark::DoNotOptimize(line);
  }
  count_levels(state);
}
BENCHMARK(BM_EncodeReport)->Unit(benchmark::kMicrosecond);

// ecCodes with WMO's version 42 tables laid over the installed ones, or
// none with the benchmark skipped.
const EccodesApi* bench_eccodes(benchmark::State& state) {
  // Before ecCodes is first loaded, which reads its definitions path once.
  static testing::TempDir tables;
  static const bool overlaid = [] {
    ::setenv("ECCODES_EXTRA_DEFINITION_PATH", testing::write_wmo42_overlay(tables).c_str(), 1);
    return true;
  }();
  benchmark::DoNotOptimize(overlaid);
  std::string why;
  const EccodesApi* api = load_eccodes(why);
  if (!api) state.SkipWithError(why.c_str());
  return api;
}

// The smooth cast of a ship on a day.
void fill_message_cast(Run& run) {
  fill_smooth(run);
  run.header.call_sign = "SHIP1";
  run.header.year = 2024;
  run.header.month = 5;
  run.header.day = 1;
}

// The message of a smooth cast of 5000 or 20,000 levels, from the laid-out
// values to the packed bytes: range 0 is the template (0: 3 15 007, 1:
// 3 15 004 temperature only, 2: 3 15 006, from WMO's version 42 tables
// laid over the installed ones), range 1 the levels, range 2 how the
// levels go in (0: written in the place of ecCodes' one level, the
// program's way; 1: ecCodes sets them as whole arrays, which expands the
// whole template and takes most of the time and memory). The peak memory is
// the process's: run one case at a time (--benchmark_filter) to read it.
void BM_BufrMessage(benchmark::State& state) {
  std::string why;
  const EccodesApi* api = bench_eccodes(state);
  if (!api) return;
  BenchRun b;
  fill_message_cast(b.run);
  b.run.header.level_count = static_cast<std::int16_t>(state.range(1));
  b.run.temperature_only = state.range(0) == 1;
  b.run.instrument.source = state.range(0) == 2 ? InstrumentSource::tsk : InstrumentSource::seabird;
  const BufrMessagePlan plan = plan_bufr_message(*api, b.run);
  const long expected[] = {kCtdTemplate, kXbtTemplate, kXctdTemplate};
  if (plan.sequence != expected[state.range(0)]) {
    state.SkipWithError("the template is not the one asked for");
    return;
  }
  const LevelSetting setting =
      state.range(2) == 0 ? LevelSetting::spliced : LevelSetting::whole_arrays;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string message = encode_bufr_message(*api, plan, why, setting);
    bytes = message.size();
    benchmark::DoNotOptimize(message);
  }
  if (bytes == 0) state.SkipWithError(why.c_str());
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["levels"] = benchmark::Counter(static_cast<double>(state.range(1)),
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BufrMessage)
    ->ArgsProduct({{0, 1, 2}, {5000, 20000}, {0, 1}})
    ->ArgNames({"template", "levels", "ecCodes_arrays"})
    ->Unit(benchmark::kMillisecond);

// The message's layout from the cast's records (the rounding of every
// value), which the run adds to the encoding.
void BM_BufrPlan(benchmark::State& state) {
  const EccodesApi* api = bench_eccodes(state);
  if (!api) return;
  BenchRun b;
  fill_message_cast(b.run);
  for (auto _ : state) {
    BufrMessagePlan plan = plan_bufr_message(*api, b.run);
    benchmark::DoNotOptimize(plan.levels.data());
  }
  count_levels(state);
}
BENCHMARK(BM_BufrPlan)->Unit(benchmark::kMillisecond);

// A million raw scans at 24 a second: a descent of about 1 m/s to 1200 dbar
// with the ship's roll in loops of 0.4 dbar, then the upcast; pressure,
// temperature, conductivity (the salinity is derived for every scan) and
// the flag column.
constexpr int kRawScans = 1'000'000;

std::string raw_scan_file() {
  std::string text =
      "* System UpLoad Time = Mar 14 2021 18:02:11\n* NMEA Latitude = 21 28.30 N\n"
      "* NMEA Longitude = 158 01.50 W\n* NMEA UTC (Time) = Mar 14 2021  15:47:30\n"
      "# name 0 = prDM: Pressure, Digiquartz [db]\n# name 1 = t090C: Temperature [ITS-90, deg C]\n"
      "# name 2 = c0S/m: Conductivity [S/m]\n# name 3 = flag:  0.000e+00\n"
      "# bad_flag = -9.990e-29\n*END*\n";
  text.reserve(text.size() + static_cast<std::size_t>(kRawScans) * 45);
  constexpr int kDown = 600'000;
  char row[64];
  for (int i = 0; i < kRawScans; ++i) {
    const double way = i < kDown ? i : 2.0 * kDown - i;
    const double p = std::max(0.0, 0.002 * way + 0.4 * std::sin(i * 0.0523));
    const double t = smooth_temperature(static_cast<float>(p));
    std::snprintf(row, sizeof row, "%11.3f%11.4f%11.6f%11.3e\n", p, t, 4.2 + 0.1 * (t - 15.0), 0.0);
    text += row;
  }
  return text;
}

void BM_BinRawScans(benchmark::State& state) {
  testing::TempDir dir;
  dir.write("RAW.CNV", raw_scan_file());
  BenchRun b;
  b.run.limits.value.fill(0.0f);
  for (auto _ : state) {
    b.run.header.input_name = "RAW.CNV";
    b.run.data_file.open(dir.file("RAW.CNV"));
    read_cnv_file(b.run);
    b.run.data_file.close();
    benchmark::DoNotOptimize(b.run.header.level_count);
  }
  if (b.run.header.level_count < 1200) state.SkipWithError("the downcast lost its bins");
  state.counters["bins"] = b.run.header.level_count;
  state.counters["scans"] = benchmark::Counter(kRawScans, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BinRawScans)->Unit(benchmark::kMillisecond);

// The raw-scan stage alone, on the same scans already taken apart.
void BM_BinScansInMemory(benchmark::State& state) {
  std::vector<RawScan> scans;
  scans.reserve(kRawScans);
  for (int i = 0; i < kRawScans; ++i) {
    const double way = i < 600'000 ? i : 1'200'000.0 - i;
    const float p = static_cast<float>(std::max(0.0, 0.002 * way + 0.4 * std::sin(i * 0.0523)));
    scans.push_back(RawScan{LevelValues{p, smooth_temperature(p), smooth_salinity(p)}, false});
  }
  for (auto _ : state) {
    ScanBins bins = bin_raw_scans(scans, false);
    benchmark::DoNotOptimize(bins.levels.data());
  }
  state.counters["scans"] = benchmark::Counter(kRawScans, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BinScansInMemory)->Unit(benchmark::kMillisecond);

// The quality checks on every level of a smooth cast and the position at
// sea on the intermediate shoreline, as one pass runs them; the shoreline is
// read once before, as once per run. A position 40 km off a coast (the
// search for the nearest shore runs only on land) and one 50 km inland.
void quality_checks(benchmark::State& state, double latitude, double longitude) {
  BenchRun b;
  fill_smooth(b.run);
  std::string why;
  const NetcdfApi* api = load_netcdf(why);
  std::optional<Coastline> coastline;
  if (api) coastline = read_coastline(*api, kCoastlineFile, why);
  if (!coastline) {
    state.SkipWithError(why.c_str());
    return;
  }
  const std::span<const float> depth(b.run.profile.depth_column.data(), kLevels);
  const std::span<const float> temperature(b.run.profile.temperature_column.data(), kLevels);
  const std::span<const float> salinity(b.run.profile.salinity_column.data(), kLevels);
  for (auto _ : state) {
    const PositionAtSea at = position_at_sea(*coastline, latitude, longitude);
    QcResult r = run_quality_checks(QcCast{depth, temperature, salinity, false, latitude, longitude, at}, {});
    benchmark::DoNotOptimize(r.flags.temperature.data());
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["coastline_MB"] =
      static_cast<double>(coastline->x.size() * 4 + coastline->segment_info.size() * 8 +
                          coastline->corner_levels.size() * 12) / (1024.0 * 1024.0);
  count_levels(state);
}
void BM_QualityChecksAtSea(benchmark::State& state) { quality_checks(state, 44.0, -2.0); }
BENCHMARK(BM_QualityChecksAtSea)->Unit(benchmark::kMillisecond);
void BM_QualityChecksInland(benchmark::State& state) { quality_checks(state, 44.0, -0.7); }
BENCHMARK(BM_QualityChecksInland)->Unit(benchmark::kMillisecond);

// Reading the intermediate shoreline, once per run.
void BM_ReadCoastline(benchmark::State& state) {
  std::string why;
  const NetcdfApi* api = load_netcdf(why);
  if (!api) {
    state.SkipWithError(why.c_str());
    return;
  }
  for (auto _ : state) {
    auto c = read_coastline(*api, kCoastlineFile, why);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_ReadCoastline)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace profsnd

BENCHMARK_MAIN();
