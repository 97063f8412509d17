#include "app/desktop/key_repeat.h"

namespace app {

using std::chrono::nanoseconds;

std::int64_t RepeatsDue(RepeatTiming timing, nanoseconds held) {
  if (timing.rate <= 0 || held < timing.delay) return 0;
  // Whole repeats since the first, counted in nanoseconds times the rate so
  // that no period is rounded (1/25 s is not a whole number of them).
  const nanoseconds after_first = held - nanoseconds(timing.delay);
  return 1 + after_first.count() * timing.rate / 1'000'000'000;
}

nanoseconds NextRepeat(RepeatTiming timing, std::int64_t done) {
  if (timing.rate <= 0) return nanoseconds::max();
  // The smallest time whose RepeatsDue exceeds `done`: a ceiling division.
  const std::int64_t ns = (done * 1'000'000'000 + timing.rate - 1) / timing.rate;
  return nanoseconds(timing.delay) + nanoseconds(ns);
}

}  // namespace app
