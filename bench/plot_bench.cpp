// Drawing the full plot of a 20,000-level cast (an XCTD to 1000 m) into the
// framebuffer: frame, labels, both curves and 25 markers, on the headless
// display.
#include <benchmark/benchmark.h>

#include "plot/framebuffer_kit.h"
#include "plot/headless_display.h"
#include "plot/profile_plot.h"
#include "testkit/deep_cast.h"
#include "testkit/test_run.h"

namespace {

using namespace profsnd;

void BM_FullPlot20000Levels(benchmark::State& state) {
  testing::TestRun t;
  testing::fill_deep_cast(t.run);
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
