// The picture of a cast to 1000 m of 5000 and 20,000 levels, as PNG, PDF
// and SVG bytes, and its layout alone with and without the thinning of the
// curves to the page's rows. peak_rss_MB is the process's peak resident set
// (getrusage) when the benchmark ends: it only grows, so run one benchmark
// at a time (--benchmark_filter) for the peak of that one.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "picture/cast_picture.h"
#include "picture/picture_layout.h"
#include "testkit/deep_cast.h"
#include "testkit/test_run.h"

namespace {

using namespace profsnd;

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// A deep cast with selected levels of every kind and a cut below it.
void fill_picture_cast(Run& run, int levels) {
  testing::fill_deep_cast(run, levels);
  for (int k = 2; k < run.header.point_count; ++k)
    run.header.point_kind[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(1 + k % 3);
  ReadEnd& end = run.read_end;
  end = ReadEnd{};
  end.cut = true;
  end.depth = 1000.5f;
  end.file_end = 1200.0f;
  end.deepest = 1200.0f;
  end.unread = 4000;
  end.what = "Maximum depth 1000";
  end.limit = kMaxDepth;
  end.limit_value = 1000.0f;
  // The levels below the cut, drawn as dots.
  for (int i = 0; i < end.unread; ++i) {
    end.rest_depth.push_back(1000.5f + 0.05f * static_cast<float>(i));
    end.rest_temperature.push_back(4.0f - 0.0001f * static_cast<float>(i));
    end.rest_salinity.push_back(34.9f);
  }
}

void BM_CastPicture(benchmark::State& state) {
  testing::TestRun t;
  fill_picture_cast(t.run, static_cast<int>(state.range(0)));
  const auto format = static_cast<PictureFormat>(state.range(1));
  std::string why;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string picture = draw_cast_picture(t.run, format, why);
    if (picture.empty()) state.SkipWithError(why.c_str());
    bytes = picture.size();
    benchmark::DoNotOptimize(picture.data());
  }
  state.SetLabel(format == PictureFormat::png   ? "png"
                 : format == PictureFormat::pdf ? "pdf"
                                                : "svg");
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(BM_CastPicture)
    ->ArgNames({"levels", "format"})
    ->ArgsProduct({{5000, 20000},
                   {static_cast<int>(PictureFormat::png), static_cast<int>(PictureFormat::pdf),
                    static_cast<int>(PictureFormat::svg)}})
    ->Unit(benchmark::kMillisecond);

// The layout alone; resolution 0 keeps every level in the curves.
void BM_PictureLayout(benchmark::State& state) {
  testing::TestRun t;
  fill_picture_cast(t.run, static_cast<int>(state.range(0)));
  const double resolution = state.range(1) ? 1.0 : 1e-9;
  std::size_t points = 0;
  for (auto _ : state) {
    CastPictureLayout layout =
        lay_out_cast_picture(t.run, kPictureWidth, kPictureHeight, resolution);
    points = layout.temperature_curve.runs.front().size();
    benchmark::DoNotOptimize(layout.marks.data());
  }
  state.counters["curve_points"] = static_cast<double>(points);
  state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(BM_PictureLayout)
    ->ArgNames({"levels", "thinned"})
    ->ArgsProduct({{5000, 20000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
