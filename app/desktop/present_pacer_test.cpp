/*
 * Checks the pacer's arithmetic with made-up time points, so no test sleeps or reads a clock.
 */
#include "app/desktop/present_pacer.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Clock = PresentPacer::Clock;

// An hour past the clock's epoch, so it differs from the zero time point that last_ starts with.
const Clock::time_point t0 = Clock::time_point{} + std::chrono::hours(1);

TEST(PresentPacer, PeriodFollowsTheReportedRefreshRate) {
  // The wanted periods are cut, not rounded: 1,000,000,000 / 60 is 16,666,666.67 and gives
  // 16,666,666. Rates 0 and -1 take the 60 Hz fallback.
  const struct {
    int hz;
    nanoseconds want;
  } cases[] = {
      {60, nanoseconds(16'666'666)}, {75, nanoseconds(13'333'333)}, {144, nanoseconds(6'944'444)},
      {0, nanoseconds(16'666'666)},  {-1, nanoseconds(16'666'666)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hz);
    EXPECT_EQ(PresentPacer(true, c.hz).Period(), c.want);
  }
}

TEST(PresentPacer, WaitsOutOnePeriodAfterThePreviousPresentation) {
  PresentPacer pacer(true, 50);  // 20 ms
  EXPECT_EQ(pacer.WaitBefore(t0), Clock::duration::zero()) << "first presentation";
  pacer.Presented(t0);
  EXPECT_EQ(pacer.WaitBefore(t0), milliseconds(20));
  EXPECT_EQ(pacer.WaitBefore(t0 + milliseconds(5)), milliseconds(15));
  EXPECT_EQ(pacer.WaitBefore(t0 + milliseconds(20)), Clock::duration::zero());
  EXPECT_EQ(pacer.WaitBefore(t0 + milliseconds(500)), Clock::duration::zero());

  // The next period counts from the latest presentation, not from the first.
  pacer.Presented(t0 + milliseconds(27));
  // Due at 27 + 20 = 47 ms, so 17 ms are left at 30 ms.
  EXPECT_EQ(pacer.WaitBefore(t0 + milliseconds(30)), milliseconds(17));
}

TEST(PresentPacer, RateLearnedLateKeepsTheLastPresentation) {
  PresentPacer pacer(true, 0);  // not known yet: 60 Hz
  pacer.Presented(t0);
  pacer.SetRefreshHz(50);
  EXPECT_EQ(pacer.Period(), milliseconds(20));
  // The presentation at t0 is now measured with the new period: 20 - 5 = 15 ms.
  EXPECT_EQ(pacer.WaitBefore(t0 + milliseconds(5)), milliseconds(15));
  pacer.SetRefreshHz(0);  // none reported after all
  EXPECT_EQ(pacer.Period(), PresentPacer(true, 60).Period());
}

TEST(PresentPacer, NeverWaitsWhenSwitchedOff) {
  PresentPacer pacer(false, 60);
  pacer.Presented(t0);
  EXPECT_EQ(pacer.WaitBefore(t0), Clock::duration::zero());
  EXPECT_EQ(pacer.WaitBefore(t0 + microseconds(1)), Clock::duration::zero());
}

}  // namespace
}  // namespace app
