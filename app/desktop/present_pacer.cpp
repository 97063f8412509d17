/*
 * Turns a refresh rate into a period and derives each wait from the last recorded presentation, so
 * the caller must report a presentation before the next wait can count from it.
 */
#include "app/desktop/present_pacer.h"

namespace app {
namespace {

constexpr int DefaultRefreshHz = 60;

}  // namespace

PresentPacer::PresentPacer(bool enabled, int refresh_hz) : enabled_(enabled) {
  SetRefreshHz(refresh_hz);
}

void PresentPacer::SetRefreshHz(int refresh_hz) {
  // The division is in whole nanoseconds and drops the remainder: 60 Hz gives 16,666,666 ns.
  period_ = std::chrono::duration_cast<Clock::duration>(
      std::chrono::nanoseconds(1'000'000'000) / (refresh_hz > 0 ? refresh_hz : DefaultRefreshHz));
}

PresentPacer::Clock::duration PresentPacer::WaitBefore(Clock::time_point now) const {
  if (!enabled_ || !presented_) return Clock::duration::zero();
  const Clock::time_point due = last_ + period_;
  return now < due ? due - now : Clock::duration::zero();
}

void PresentPacer::Presented(Clock::time_point at) {
  last_ = at;
  presented_ = true;
}

}  // namespace app
