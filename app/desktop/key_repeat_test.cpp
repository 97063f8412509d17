/*
 * Checks the two repeat functions against fixed times and then against each other. Times are plain
 * offsets from the press, so nothing waits and an hour's hold costs no more than a moment's.
 */
#include "app/desktop/key_repeat.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(KeyRepeat, RepeatsDueAfterTheDelayThenAtTheRate) {
  // The first repeat falls at the delay itself, hence the 1 added to the periods after it: 1600 ms
  // with a delay of 600 leaves one second, 25 periods, so 26. At rate 30, 333'333'333 ns times 30
  // is just under ten seconds' worth and counts 9 + 1; one nanosecond more gives 10 + 1.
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

// For rate 30, repeat 1 is due 33'333'334 ns after the delay, the exact third rounded up. Rounded
// down, the desktop would wake a nanosecond early and find nothing due.
TEST(KeyRepeat, TheNextRepeatIsWhenTheCountGoesUp) {
  for (const RepeatTiming timing :
       {RepeatTiming{milliseconds(600), 25}, RepeatTiming{milliseconds(250), 30},
        RepeatTiming{milliseconds(0), 7}}) {
    SCOPED_TRACE(timing.rate);
    for (std::int64_t done = 0; done < 100; ++done) {
      const nanoseconds next = NextRepeat(timing, done);
      EXPECT_EQ(RepeatsDue(timing, next), done + 1);
      // With no delay and `done` at 0 this asks about -1 ns, which lies before the delay and gives
      // 0.
      EXPECT_EQ(RepeatsDue(timing, next - nanoseconds(1)), done);
    }
  }
}

// A rate of 0 has to be answered before NextRepeat divides by it.
TEST(KeyRepeat, AKeyThatNeverRepeatsHasNoNextRepeat) {
  EXPECT_EQ(NextRepeat({milliseconds(600), 0}, 0), nanoseconds::max());
}

}  // namespace
}  // namespace app
