// The busy count that paces the animation: nanoseconds per step, and the
// count at the start-up pace against the pointer-stepping pace (the ratio
// should be about 100, showing every step is really made), and the count at
// the largest pace the pointer sets inside the window.
#include <benchmark/benchmark.h>

#include "app/busy_count.h"
#include "engine/animation_state.h"

namespace {

void BM_CountTo(benchmark::State& state) {
  const auto bound = static_cast<float>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(app::CountTo(bound));
  }
  state.counters["ns_per_step"] = benchmark::Counter(
      static_cast<double>(app::StepsFor(bound)) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 8375 stands for the largest pace a pointer inside the window sets
// (14.86 x 30 x 18.79 = 8375.86, the same 8376 steps).
BENCHMARK(BM_CountTo)->Arg(8375)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_StepAnimation(benchmark::State& state) {
  engine::AnimationState s;
  engine::ApplyStartValues(s);
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::StepAnimation(s));
  }
}
BENCHMARK(BM_StepAnimation);

}  // namespace
