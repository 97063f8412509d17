#include "app/desktop/key_repeat.h"

#include <algorithm>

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

void KeyRepeat::SetTiming(RepeatTiming timing) {
  timing_ = timing;
  if (timing.rate <= 0) Stop();
}

void KeyRepeat::Pressed(std::uint32_t key, bool repeats, TimePoint now) {
  if (!repeats || timing_.rate <= 0) return;
  repeating_ = true;
  key_ = key;
  since_ = now;
  delivered_ = 0;
}

void KeyRepeat::Released(std::uint32_t key) {
  if (repeating_ && key == key_) Stop();
}

std::int64_t KeyRepeat::TakeDue(TimePoint now) {
  if (!repeating_) return 0;
  const std::int64_t due = RepeatsDue(timing_, now - since_);
  if (due <= delivered_) return 0;
  const std::int64_t taken = due - delivered_;
  delivered_ = due;
  return taken;
}

KeyRepeat::Duration KeyRepeat::UntilNext(TimePoint now) const {
  if (!repeating_) return Duration::max();
  const nanoseconds next = NextRepeat(timing_, delivered_);
  if (next == nanoseconds::max()) return Duration::max();
  return std::max<Duration>(since_ + next - now, Duration::zero());
}

}  // namespace app
