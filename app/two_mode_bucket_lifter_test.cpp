// The real start-up and main loop, driven by a scripted platform.
#include "app/two_mode_bucket_lifter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "app/busy_count.h"
#include "app/recorded_wait_count.h"
#include "app/scripted_platform.h"

namespace app {
namespace {

using E = ScriptedEvent;

// RunAnimation does not return, so the ScriptStop that the scripted platform throws is the way
// out, and no return is needed after the try block.
ScriptStop RunUntilStop(TwoModeBucketLifter& window) {
  try {
    window.RunAnimation();
  } catch (const ScriptStop& stop) {
    return stop;
  }
}

TEST(StartUp, FrameZeroFirstThenThirtyFivePumpsThenTicks) {
  // WaitOfTick gives the number of the pump that ends a tick's wait: with 35 loading pumps, tick
  // 20 waits in pump 55.
  ScriptedPlatform platform(WaitOfTick(20));
  TwoModeBucketLifter window(platform);
  EXPECT_EQ(RunUntilStop(window).why, ScriptStop::Why::ScriptDone);

  const std::vector<int>& calls = platform.Calls();
  // 37 calls are the first picture, 35 loading pumps and at least the first tick's picture.
  ASSERT_GE(calls.size(), 37u);
  EXPECT_EQ(calls[0], 1) << "frame 0 is on the surface before the first pump";
  // The search starts after call 0, the picture of frame 0, so the next call that is not a pump is
  // the first tick's, at index 36.
  const auto first_tick = std::find_if(calls.begin() + 1, calls.end(),
                                       [](int c) { return c != ScriptedPlatform::PumpMark; });
  EXPECT_EQ(first_tick - calls.begin(), 1 + LoadingPumps)
      << "exactly 35 loading pumps and none between the last of them and the first tick";

  // The step comes before the picture is shown, so the first tick shows frame 1, not 0. After 17
  // the run wraps to 0, and 20 ticks end at frame 2.
  const std::vector<int> expected{1,  2,  3,  4,  5,  6,  7,  8, 9, 10,
                                  11, 12, 13, 14, 15, 16, 17, 0, 1, 2};
  EXPECT_EQ(platform.TickFrames(), expected);
}

TEST(StartUp, EveryTickShowsOneFrameAndPumpsOnce) {
  ScriptedPlatform platform(WaitOfTick(5));
  TwoModeBucketLifter window(platform);
  RunUntilStop(window);
  const std::vector<int>& calls = platform.Calls();
  // From index 36 on, the calls must alternate between picture and pump; the loop takes them in
  // pairs and leaves out an unpaired last call.
  for (std::size_t i = 1 + LoadingPumps; i + 1 < calls.size(); i += 2) {
    EXPECT_NE(calls[i], ScriptedPlatform::PumpMark) << "call " << i;
    EXPECT_EQ(calls[i + 1], ScriptedPlatform::PumpMark) << "call " << i + 1;
  }
}

TEST(StartUp, StartValuesOverwriteWhatLoadingInputWrote) {
  ScriptedPlatform platform(WaitOfTick(1));
  // Input comes early in loading and again in its last pump, the latest moment at which the start
  // values can still overwrite it.
  platform.At(3, {E::Key(' '), E::Key('-'), E::Move(5.0f, 7.0f)});
  platform.At(LoadingPumps, {E::Key('/'), E::Key(' ')});
  engine::AnimationState after_loading;
  engine::AnimationState after_first_tick;
  TwoModeBucketLifter window(platform);
  platform.AfterEachPump([&](int pump) {
    // This copy is taken when the last loading pump ends, before the start values are written; the
    // next one is taken after the first tick's wait.
    if (pump == LoadingPumps) after_loading = window.State();
    if (pump == WaitOfTick(1)) after_first_tick = window.State();
  });
  RunUntilStop(window);

  EXPECT_EQ(after_loading.Command, engine::StepBackward);
  // The move at pump 3 set 5 * 30 * 7 = 1050, and the later keys left it alone.
  EXPECT_EQ(after_loading.Delay, static_cast<float>(5.0 * 30.0 * 7.0));
  EXPECT_EQ(after_first_tick.Command, engine::Run);
  EXPECT_EQ(after_first_tick.Position, 1);
  EXPECT_EQ(after_first_tick.Mode, 0);
  EXPECT_EQ(after_first_tick.ModeStep, 1);
  EXPECT_EQ(after_first_tick.Delay, 1000000.0f);
  EXPECT_EQ(platform.TickFrames(), std::vector<int>{1});
}

TEST(StartUp, ClickWhileLoadingKeepsPointerSteppingOn) {
  ScriptedPlatform platform(WaitOfTick(4));
  // The click saves the command that "+" has just set. The start values replace the current
  // command but not the saved one, so the click at tick 3 can bring it back.
  platform.At(10, {E::Key('+'), E::Click(), E::Move(1.0f, 2.0f)});
  platform.At(WaitOfTick(2), {E::Move(1.0f, 3.0f)});  // down: a step forward...
  platform.At(WaitOfTick(3), {E::Click()});           // ...then restore what loading saved
  TwoModeBucketLifter window(platform);
  RunUntilStop(window);

  const engine::AnimationState& s = window.State();
  EXPECT_EQ(s.PointerStepping, 0);
  EXPECT_EQ(s.LastPointerY, 3.0f);
  EXPECT_EQ(s.SavedCommand, engine::StartForward);
  // Start-up run 1, 2; the move steps to 3 and holds; the restored "+" then
  // starts a forward run two frames on.
  EXPECT_EQ(platform.TickFrames(), (std::vector<int>{1, 2, 3, 5}));
}

TEST(Quitting, EscOrDoubleClickWhileLoadingEndsBeforeAnyTick) {
  const std::array<E, 2> quits{E::Key(27), E::DoubleClick()};
  for (const E& quit : quits) {
    ScriptedPlatform platform(WaitOfTick(3));
    // The quit stands between two keys: the space after it would change Mode, so a Mode of 0 shows
    // that the rest of the batch was dropped.
    platform.At(7, {E::Key('+'), quit, E::Key(' ')});
    TwoModeBucketLifter window(platform);
    const ScriptStop stop = RunUntilStop(window);
    EXPECT_EQ(stop.why, ScriptStop::Why::EndProcess);
    EXPECT_EQ(stop.pump, 7);
    EXPECT_TRUE(platform.Cleared());
    // Shown lists pictures by holder number, so 1 is frame 0; TickFrames lists frame indexes,
    // which start at 0.
    EXPECT_EQ(platform.Shown(), std::vector<int>{1});
    EXPECT_EQ(window.State().Mode, 0) << "no event after the quit is handled";
  }
}

TEST(Quitting, EscWhileRunningEndsWithoutAnotherTick) {
  ScriptedPlatform platform(WaitOfTick(10));
  // Tick 4's frame is already up when its wait delivers Esc, so 4 is the last frame and tick 5
  // does not run.
  platform.At(WaitOfTick(4), {E::Key(27)});
  TwoModeBucketLifter window(platform);
  EXPECT_EQ(RunUntilStop(window).why, ScriptStop::Why::EndProcess);
  EXPECT_EQ(platform.TickFrames(), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ShowFrame, IndexOutsideTheTableIsFatalAndReadsNothing) {
  // -1 and 36 are the nearest values outside 0 to 35; the others lie far out on both sides.
  for (const std::int32_t index : {-1, 36, 1000, -32768}) {
    ScriptedPlatform platform(1);
    TwoModeBucketLifter window(platform);  // the table is still empty
    try {
      window.ShowFrame(index);
      // Reached only if ShowFrame returns, since the scripted Fatal throws.
      ADD_FAILURE() << "index " << index << " was accepted";
    } catch (const ScriptStop& stop) {
      EXPECT_EQ(stop.why, ScriptStop::Why::Fatal);
      EXPECT_NE(stop.message.find(std::to_string(index)), std::string::npos) << stop.message;
    }
    EXPECT_TRUE(platform.Calls().empty());
  }
}

TEST(PointerPace, UnrepresentableProductIsFatal) {
  ScriptedPlatform platform(WaitOfTick(5));
  // Each coordinate fits a float, but 3e38 * 30 * 3e38 is about 2.7e78, far beyond the float
  // maximum of about 3.4e38.
  platform.At(WaitOfTick(2), {E::Move(3e38f, 3e38f)});
  TwoModeBucketLifter window(platform);
  const ScriptStop stop = RunUntilStop(window);
  EXPECT_EQ(stop.why, ScriptStop::Why::Fatal);
  EXPECT_EQ(stop.pump, WaitOfTick(2));
  // The failed move leaves the start-up pace in place instead of storing an infinite one.
  EXPECT_EQ(window.State().Delay, 1000000.0f);
}

struct CountCase {
  float bound;
  std::uint64_t steps;
};

// The busy count itself: the real count, its steps checked.
TEST(CountTo, MakesFloorOfBoundPlusOneSteps) {
  // The count runs from 0 up to and including the bound: 1.0 takes two steps (0 and 1), while
  // 0.99999994, the largest float below 1, takes one. A negative bound is already passed at 0, so
  // it takes none.
  const std::array<CountCase, 8> cases{{
      {1000000.0f, 1000001},
      {10000.0f, 10001},
      {0.0f, 1},
      {0.5f, 1},
      {0.99999994f, 1},
      {1.0f, 2},
      {-3.0f, 0},
      {-0.25f, 0},
  }};
  for (const CountCase& c : cases) {
    EXPECT_EQ(StepsFor(c.bound), c.steps) << c.bound;
    EXPECT_EQ(CountTo(c.bound), c.steps) << c.bound;
  }
  // Only the computed number is checked, because really counting that far would not finish; a
  // result too large for 64 bits stops at the maximum.
  EXPECT_EQ(StepsFor(3e38f), UINT64_MAX);
}

// One scripted run: a pace set in the wait of tick n shows up in the steps from tick n + 1 on.
struct WaitCase {
  const char* what;
  std::vector<std::pair<int, std::vector<E>>> waits;  // tick whose wait delivers, events
  std::vector<std::uint64_t> steps;                   // counted in the waits of ticks 1, 2, ...
};

// X * 30 * Y for the pace; the moves are chosen so that the product is exact.
const std::vector<WaitCase>& WaitCases() {
  // Steps are floor(pace) + 1: 2.5 * 30 * 4 = 300 gives 301, 0.5 * 30 * 0.125 = 1.875 gives 2, and
  // -0.125 * 30 * 4 = -15 gives 0. With pointer stepping on, a move sets 10000 whatever its
  // position, hence 10001 where X * 30 * Y would be 60.
  static const std::vector<WaitCase> cases{
      {"the start-up pace", {}, {1000001, 1000001, 1000001}},
      {"the pace a pointer move sets", {{1, {E::Move(2.5f, 4.0f)}}}, {1000001, 301, 301}},
      {"the last move in a wait sets the pace",
       {{1, {E::Move(2.5f, 4.0f), E::Move(0.5f, 0.125f)}}, {2, {E::Move(4.0f, 8.0f)}}},
       {1000001, 2, 961, 961}},
      {"along the top edge: one step", {{2, {E::Move(9.0f, 0.0f)}}}, {1000001, 1000001, 1, 1}},
      {"left of the surface: no step at all", {{1, {E::Move(-0.125f, 4.0f)}}}, {1000001, 0, 0}},
      {"pointer stepping",
       {{1, {E::Click()}}, {2, {E::Move(1.0f, 2.0f)}}},
       {1000001, 1000001, 10001, 10001}},
      {"the stepping pace stays once stepping is off",
       {{1, {E::Click(), E::Move(1.0f, 2.0f), E::Click()}}},
       {1000001, 10001, 10001}},
  };
  return cases;
}

// What WaitFrame really counts, tick by tick, through the real loop: one
// count per tick, after the tick's frame is shown and before its pump, and
// none while the frames load.
TEST(WaitFrame, CountsFloorOfDelayPlusOneStepsEveryTick) {
  for (const WaitCase& c : WaitCases()) {
    SCOPED_TRACE(c.what);
    const int ticks = static_cast<int>(c.steps.size());
    ScriptedPlatform platform(WaitOfTick(ticks));
    for (const auto& [tick, events] : c.waits) platform.At(WaitOfTick(tick), events);
    // The record is shared by all cases, so it is emptied before each run.
    RecordedWaits().clear();
    std::vector<std::size_t> counted_before_pump;
    // Noting the record's size as each pump begins shows whether the count came before the pump or
    // after it.
    platform.BeforeEachPump([&](int) { counted_before_pump.push_back(RecordedWaits().size()); });
    TwoModeBucketLifter window(platform);
    RunUntilStop(window);

    EXPECT_EQ(RecordedWaits(), c.steps);
    // Loading gives 35 zeros; then one count is added per tick, so three ticks append 1, 2, 3.
    std::vector<std::size_t> expected(LoadingPumps, 0);
    for (int tick = 1; tick <= ticks; ++tick) expected.push_back(static_cast<std::size_t>(tick));
    EXPECT_EQ(counted_before_pump, expected) << "counts made before each pump began";
  }
}

// A negative pace means no count at all, but the pump still runs every tick.
TEST(WaitFrame, NegativeDelayStillPumps) {
  ScriptedPlatform platform(WaitOfTick(6));
  // The product is about -12, so the waits from tick 2 on count nothing, yet the script still
  // reaches pump 41 (35 + 6).
  platform.At(WaitOfTick(1), {E::Move(-0.1f, 4.0f)});
  TwoModeBucketLifter window(platform);
  RunUntilStop(window);
  EXPECT_LT(window.State().Delay, 0.0f);
  EXPECT_EQ(platform.Pumps(), WaitOfTick(6));
  EXPECT_EQ(platform.TickFrames(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace app
