// Cost of rendering the frame set at build time: one frame on one core, and
// all 36 frames encoded on every core (the build's budget is 10 s).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "tools/frame_set.h"

namespace {

void BM_RenderOneFrame(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(render::RenderFrame(index, 1));
}
// Position 0 with the noses in front of the shaft, Position 14 pressed down.
BENCHMARK(BM_RenderOneFrame)->Arg(0)->Arg(14)->Unit(benchmark::kMillisecond);

void BM_RenderFrameSet(benchmark::State& state) {
  const int threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  for (auto _ : state) benchmark::DoNotOptimize(render::RenderFrameSet(threads));
  state.counters["threads"] = threads;
}
BENCHMARK(BM_RenderFrameSet)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
