// Keeps the presentation of pictures to at most one per display refresh.
//
// An X11 window has no vertical sync, and a Wayland compositor may ask for
// the next frame well within a refresh (Weston does when its output was
// idle), so the presentation step waits as well: a picture goes out no
// sooner than one refresh period after the previous one. The period comes from the display's
// reported refresh rate, or 60 Hz when the display reports none. The wait is what keeps the
// viewer's processor use low while the animation runs.
//
// Invariants:
//  1. The first presentation never waits.
//  2. With pacing on, WaitBefore(now) is the time left until one period after
//     the last recorded presentation, and zero once that time has passed.
//  3. With pacing off, WaitBefore is always zero.
#pragma once

#include <chrono>

namespace app {

class PresentPacer {
 public:
  using Clock = std::chrono::steady_clock;

  // refresh_hz: the display's rate; 0 or less means "not reported".
  PresentPacer(bool enabled, int refresh_hz);

  Clock::duration Period() const { return period_; }
  // The display's rate learned late (0 or less: not reported); the last
  // presentation stays where it was.
  void SetRefreshHz(int refresh_hz);
  Clock::duration WaitBefore(Clock::time_point now) const;
  void Presented(Clock::time_point at);

 private:
  bool enabled_;
  Clock::duration period_;
  Clock::time_point last_{};
  bool presented_ = false;
};

}  // namespace app
