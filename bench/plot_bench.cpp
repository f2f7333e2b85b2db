// Drawing the full plot of a 20,000-level cast (an XCTD to 1000 m) into the
// framebuffer: frame, labels, both curves and 25 markers, on the headless
// display.
#include <benchmark/benchmark.h>

#include <cmath>

#include "plot/framebuffer_kit.h"
#include "plot/headless_display.h"
#include "plot/profile_plot.h"
#include "testkit/test_run.h"

namespace {

using namespace profsnd;

void fill_deep_cast(Run& run) {
  run.header.level_count = kMaxLevels;
  for (int i = 1; i <= kMaxLevels; ++i) {
    const float d = 0.05f * static_cast<float>(i);
    run.profile.depth(i) = d;
    run.profile.temperature(i) = 2.0f + 26.0f * std::exp(-d / 600.0f) + 0.3f * std::sin(d / 7.0f);
    run.profile.salinity(i) = 34.6f + 0.5f * std::exp(-d / 300.0f) + 0.05f * std::cos(d / 11.0f);
  }
  run.header.point_count = kMaxPoints;
  for (int k = 1; k <= kMaxPoints; ++k)
    run.header.point_level[static_cast<std::size_t>(k)] =
        static_cast<std::int16_t>(1 + (k - 1) * (kMaxLevels - 1) / (kMaxPoints - 1));
}

void BM_FullPlot20000Levels(benchmark::State& state) {
  testing::TestRun t;
  fill_deep_cast(t.run);
  FramebufferKit kit(t.console, KitOptions{"", [] { return std::make_unique<HeadlessDisplay>(); }});
  PlotState plot;
  for (auto _ : state) {
    draw_plot_frame(t.run, kit, plot, 0, 0, 0, 0);
    draw_profile_curves(t.run, kit, plot);
    mark_selected_points(t.run, kit, plot);
    benchmark::DoNotOptimize(kit.framebuffer().pixel.data());
  }
}
BENCHMARK(BM_FullPlot20000Levels)->Unit(benchmark::kMillisecond);

}  // namespace
