/*
 * Checks the repeat arithmetic first and then the object that keeps count with it. RepeatsDue and
 * NextRepeat are called as plain functions of a timing and an offset, and are held against each
 * other to the nanosecond. KeyRepeat is then driven through presses, releases and timing changes,
 * with every moment passed in as a made-up time point, so no test sleeps or reads a clock. Because
 * TakeDue marks what it returns as delivered, the order of calls within a test matters.
 */
#include "app/desktop/key_repeat.h"

#include <gtest/gtest.h>

#include <vector>

namespace app {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// The count is 1 + (held - delay) * rate / 10^9, rounded down. At 639 ms, 39 ms * 25 gives 0.975,
// so still 1; at 640 ms it gives exactly 1, so 2.
TEST(KeyRepeat, RepeatsDueAfterTheDelayThenAtTheRate) {
  const struct {
    const char* name;
    RepeatTiming timing;
    nanoseconds held;
    std::int64_t due;
  } cases[] = {
      {"just pressed", {milliseconds(600), 25}, nanoseconds(0), 0},
      {"a moment before the delay", {milliseconds(600), 25}, milliseconds(600) - nanoseconds(1), 0},
      {"at the delay: the first", {milliseconds(600), 25}, milliseconds(600), 1},
      {"just before the second", {milliseconds(600), 25}, milliseconds(639), 1},
      {"the second, 1/25 s on", {milliseconds(600), 25}, milliseconds(640), 2},
      {"a second after the first", {milliseconds(600), 25}, milliseconds(1600), 26},
      // 1/30 s is no whole number of nanoseconds: ten periods after the first
      // repeat end at a third of a second, which no count of them hits; the
      // count goes up at the first nanosecond past it, never before.
      {"rate 30, at a third of a second", {milliseconds(0), 30}, nanoseconds(333'333'333), 10},
      {"rate 30, a third of a second on", {milliseconds(0), 30}, nanoseconds(333'333'334), 11},
      {"no delay: at once", {milliseconds(0), 10}, nanoseconds(0), 1},
      {"rate 0: never", {milliseconds(200), 0}, std::chrono::hours(1), 0},
      {"a negative rate: never", {milliseconds(200), -5}, std::chrono::hours(1), 0},
      {"held for an hour at 40 a second",
       {milliseconds(500), 40},
       std::chrono::hours(1),
       1 + (3600'000 - 500) * 40 / 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RepeatsDue(c.timing, c.held), c.due);
  }
}

// NextRepeat rounds up where RepeatsDue rounds down, so the two must meet at one nanosecond. At
// rate 7 the second repeat falls at 142857143 ns: times 7 that just passes 10^9, while one
// nanosecond less does not.
TEST(KeyRepeat, TheNextRepeatIsWhenTheCountGoesUp) {
  for (const RepeatTiming timing :
       {RepeatTiming{milliseconds(600), 25}, RepeatTiming{milliseconds(250), 30},
        RepeatTiming{milliseconds(0), 7}}) {
    SCOPED_TRACE(timing.rate);
    for (std::int64_t done = 0; done < 100; ++done) {
      const nanoseconds next = NextRepeat(timing, done);
      EXPECT_EQ(RepeatsDue(timing, next), done + 1);
      EXPECT_EQ(RepeatsDue(timing, next - nanoseconds(1)), done);
    }
  }
}

// The rate is tested before the ceiling division, which would otherwise divide by zero.
TEST(KeyRepeat, AKeyThatNeverRepeatsHasNoNextRepeat) {
  EXPECT_EQ(NextRepeat({milliseconds(600), 0}, 0), nanoseconds::max());
}

// A held key, pressed at t = 0 with a 600 ms delay and 25 a second, and the
// steps that follow it: each step at its time (ms from the press) takes the
// repeats due, and what the repeat then says is checked.
TEST(KeyRepeat, TheHeldKeyIsRepeatedOnceForEveryRepeatDue) {
  constexpr std::uint32_t Held = 52;
  constexpr std::uint32_t Other = 30;
  enum class Act { Take, ReleaseHeld, ReleaseOther, PressOther, PressNonRepeating, Stop, NoRate };
  struct Step {
    int at_ms;
    Act act;
    // TakeDue returns only what earlier steps of the same case left untaken, so a row's number
    // depends on the rows before it.
    std::int64_t taken;  // by TakeDue at `at_ms`, after the act
    bool repeating;
    std::uint32_t key;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"before the delay nothing",
       {{0, Act::Take, 0, true, Held}, {599, Act::Take, 0, true, Held}}},
      {"each repeat taken once",
       {{600, Act::Take, 1, true, Held},
        {600, Act::Take, 0, true, Held},
        {639, Act::Take, 0, true, Held},
        {640, Act::Take, 1, true, Held}}},
      {"a late look takes all that came due", {{1600, Act::Take, 26, true, Held}}},
      {"released: no more", {{700, Act::ReleaseHeld, 0, false, Held}}},
      {"another key's release changes nothing",
       {{700, Act::ReleaseOther, 1 + 100 / 40, true, Held}}},
      {"another repeating key takes over from its own press",
       {{700, Act::PressOther, 0, true, Other}, {1300, Act::Take, 1, true, Other}}},
      {"a key that does not repeat leaves the held one repeating",
       {{700, Act::PressNonRepeating, 1 + 100 / 40, true, Held}}},
      {"stopped (the focus gone)", {{5000, Act::Stop, 0, false, Held}}},
      {"a rate of 0 stops it", {{5000, Act::NoRate, 0, false, Held}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock's epoch serves as the press; only differences between time points enter the
    // results.
    const KeyRepeat::TimePoint press{};
    KeyRepeat repeat;
    repeat.SetTiming({milliseconds(600), 25});
    repeat.Pressed(Held, true, press);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.at_ms);
      // Counted from the first press even after PressOther, whose own delay starts at 700 ms and
      // so ends at 1300 ms.
      const KeyRepeat::TimePoint now = press + milliseconds(step.at_ms);
      switch (step.act) {
        case Act::Take:
          break;
        case Act::ReleaseHeld:
          repeat.Released(Held);
          break;
        case Act::ReleaseOther:
          repeat.Released(Other);
          break;
        case Act::PressOther:
          repeat.Pressed(Other, true, now);
          break;
        case Act::PressNonRepeating:
          repeat.Pressed(Other, false, now);
          break;
        case Act::Stop:
          repeat.Stop();
          break;
        case Act::NoRate:
          repeat.SetTiming({milliseconds(600), 0});
          break;
      }
      // Taken after the act, so a repeat that came due before a release or stop but was not yet
      // collected is dropped: 0 at 700 ms, not the 3 from 600, 640 and 680 ms.
      EXPECT_EQ(repeat.TakeDue(now), step.taken);
      EXPECT_EQ(repeat.Repeating(), step.repeating);
      // Stop leaves the old key number in place, so Key is compared only while something repeats.
      if (step.repeating) {
        EXPECT_EQ(repeat.Key(), step.key);
      }
    }
  }
}

TEST(KeyRepeat, ThePressOfAKeyIsNoRepeatWithoutARate) {
  KeyRepeat repeat;
  repeat.SetTiming({milliseconds(600), 0});
  repeat.Pressed(52, true, KeyRepeat::TimePoint{});
  EXPECT_FALSE(repeat.Repeating());
  EXPECT_EQ(repeat.UntilNext(KeyRepeat::TimePoint{}), KeyRepeat::Duration::max());
}

// The loop waits no longer than UntilNext: at that moment the next repeat
// is due, and a moment before it is not.
TEST(KeyRepeat, TheWaitEndsWhenTheNextRepeatIsDue) {
  const KeyRepeat::TimePoint press{};
  KeyRepeat repeat;
  repeat.SetTiming({milliseconds(250), 30});
  repeat.Pressed(52, true, press);
  // Starting 10 ms into the 250 ms delay makes the first wait 240 ms; later ones are 33333333 or
  // 33333334 ns, as each due time is rounded up separately.
  KeyRepeat::TimePoint now = press + milliseconds(10);
  for (int k = 0; k < 50; ++k) {
    SCOPED_TRACE(k);
    const KeyRepeat::Duration wait = repeat.UntilNext(now);
    ASSERT_GT(wait, KeyRepeat::Duration::zero());
    // A take that finds nothing due leaves the delivered count alone, so this early look does not
    // disturb the checks below.
    EXPECT_EQ(repeat.TakeDue(now + wait - nanoseconds(1)), 0);
    now += wait;
    // Must precede the take: once the repeat is delivered, UntilNext points to the following one.
    EXPECT_EQ(repeat.UntilNext(now), KeyRepeat::Duration::zero());
    EXPECT_EQ(repeat.TakeDue(now), 1);
  }
  repeat.Released(52);
  EXPECT_EQ(repeat.UntilNext(now), KeyRepeat::Duration::max());
}

}  // namespace
}  // namespace app
