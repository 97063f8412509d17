// Keys and pointer events delivered through the real main loop: each
// scenario scripts events into the waits of chosen ticks and checks the
// frames that the following ticks show.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/testing/scripted_platform.h"
#include "app/two_mode_bucket_lifter.h"

namespace app {
namespace {

using E = ScriptedEvent;

// One script and the frames it must produce; the length of `frames` also sets how many ticks the
// scenario runs.
struct Scenario {
  const char* what;
  // Events in the wait of tick n first show in tick n + 1: a plus in wait 2 leaves frame 2 alone
  // and makes the next one 4.
  std::vector<std::pair<int, std::vector<E>>> waits;  // tick whose wait delivers, events
  // Frames 0 to 17 belong to the first mode and 18 to 35 to the second, so 22 is position 4 in the
  // second mode.
  std::vector<int> frames;                            // frame index shown by ticks 1, 2, ...
};

// A start key moves two frames on its first tick and sets a run flag; a step key moves one frame,
// or none if a flag was set, and then holds. The start-up run has no flag, which is why a step
// from it still moves. In the last scenario, minus and space in wait 2 take position 2 to 0 in the
// second mode (18), and the run goes on to 17 (35). The click in wait 4 brings back the unflagged
// forward run but not the old mode, giving 18 and 19.
const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> scenarios{
      {"no input: the start-up run", {}, {1, 2, 3, 4, 5}},
      {"the last command in one wait wins", {{3, {E::Key('*'), E::Key('/')}}}, {1, 2, 3, 2, 2, 2}},
      {"a second step key in the same wait gives no second step",
       {{1, {E::Key('*')}}, {3, {E::Key('*'), E::Key('.')}}},
       {1, 2, 2, 3, 3}},
      {"step back over frame 0 from a hold",
       {{1, {E::Key('/')}}, {2, {E::Key('/')}}, {3, {E::Key('/')}}},
       {1, 0, 17, 16, 16}},
      {"forward run moves two frames on its first tick", {{2, {E::Key('+')}}}, {1, 2, 4, 5, 6}},
      {"comma acts as plus", {{2, {E::Key(',')}}}, {1, 2, 4, 5, 6}},
      {"backward run", {{3, {E::Key('-')}}}, {1, 2, 3, 1, 0, 17}},
      {"a step during a flagged run holds where it stands",
       {{1, {E::Key('-')}}, {3, {E::Key('.')}}},
       {1, 17, 16, 16, 16}},
      {"an even number of spaces leaves the mode",
       {{2, {E::Key(' '), E::Key(' ')}}, {3, {E::Key(' '), E::Key(' '), E::Key(' ')}}},
       {1, 2, 3, 22, 23}},
      {"plus and a space in one wait both act", {{1, {E::Key('+'), E::Key(' ')}}}, {1, 21, 22, 23}},
      {"other characters do nothing",
       {{1, {E::Key('='), E::Key('a'), E::Key('\r'), E::Key('\b'), E::Key('8')}}},
       {1, 2, 3}},
      {"a click during a run does not stop it; the first move holds it",
       {{1, {E::Key('+')}}, {2, {E::Click()}}, {3, {E::Move(1.0f, 2.0f)}}},
       {1, 3, 4, 4, 4}},
      {"the second click resumes the saved run from where stepping left it",
       {{1, {E::Key('+')}},
        {2, {E::Click()}},
        {3, {E::Move(1.0f, 2.0f)}},
        {4, {E::Move(1.0f, 3.0f)}},
        {5, {E::Move(1.0f, 4.0f)}},
        {6, {E::Click()}}},
       {1, 3, 4, 4, 5, 6, 7, 8}},
      {"from the start-up run a downward move steps forward and holds",
       {{2, {E::Click()}}, {3, {E::Move(1.0f, 1.0f)}}},
       {1, 2, 3, 4, 4}},
      {"an upward move steps backward",
       {{1, {E::Click()}}, {2, {E::Move(1.0f, 5.0f)}}, {3, {E::Move(1.0f, 4.0f)}}},
       {1, 2, 3, 2, 2}},
      {"many moves in one wait give one step, by the last two",
       {{1, {E::Click()}},
        {2, {E::Move(1.0f, 1.0f)}},
        {3, {E::Move(1.0f, 2.0f), E::Move(1.0f, 3.0f), E::Move(1.0f, 2.5f)}}},
       {1, 2, 3, 2, 2}},
      {"a sideways move steps forward",
       {{1, {E::Click()}}, {2, {E::Move(1.0f, 4.0f)}}, {3, {E::Move(9.0f, 4.0f)}}},
       {1, 2, 3, 4, 4}},
      {"a code pending at the first click is applied again after the second",
       {{1, {E::Key('+'), E::Click()}}, {2, {E::Move(2.0f, 2.0f)}}, {3, {E::Click()}}},
       {1, 3, 3, 5, 6}},
      {"two clicks in one wait leave the run state as it was",
       {{1, {E::Key('-')}}, {2, {E::Click(), E::Move(1.0f, 9.0f), E::Key('+'), E::Click()}}},
       {1, 17, 16, 15}},
      {"keys work while stepping; switching off undoes them but keeps the mode",
       {{1, {E::Click()}}, {2, {E::Key('-'), E::Key(' ')}}, {4, {E::Click()}}},
       {1, 2, 18, 35, 18, 19}},
  };
  return scenarios;
}

TEST(InputThroughTheMainLoop, Scenarios) {
  for (const Scenario& sc : Scenarios()) {
    const int ticks = static_cast<int>(sc.frames.size());
    // The script ends in the wait of the last expected tick, so the recorded frames match the list
    // in length too.
    ScriptedPlatform platform(WaitOfTick(ticks));
    for (const auto& [tick, events] : sc.waits) platform.At(WaitOfTick(tick), events);
    TwoModeBucketLifter window(platform);
    try {
      window.RunAnimation();
    } catch (const ScriptStop& stop) {
      EXPECT_EQ(stop.why, ScriptStop::Why::ScriptDone) << sc.what << ": " << stop.message;
    }
    EXPECT_EQ(platform.TickFrames(), sc.frames) << sc.what;
  }
}

// The first move comes before any click, the second while stepping is on, and the third after it
// is off again. The delay is sampled after each tick's wait, leaving out the loading pumps.
TEST(InputThroughTheMainLoop, PaceAfterSteppingStaysUntilTheNextMove) {
  ScriptedPlatform platform(WaitOfTick(6));
  platform.At(WaitOfTick(1), {E::Move(10.0f, 10.0f)});
  platform.At(WaitOfTick(2), {E::Click(), E::Move(10.0f, 11.0f)});
  platform.At(WaitOfTick(3), {E::Click()});
  std::vector<float> delays;
  TwoModeBucketLifter window(platform);
  platform.AfterEachPump([&](int pump) {
    if (pump > LoadingPumps) delays.push_back(window.State().Delay);
  });
  platform.At(WaitOfTick(5), {E::Move(2.0f, 0.5f)});
  try {
    window.RunAnimation();
  } catch (const ScriptStop&) {
  }
  // By wait: the plain move gives 3000, the move while stepping 10000. Switching stepping off in
  // wait 3 and the empty wait 4 leave 10000 in place, and the move in wait 5 brings 30.
  EXPECT_EQ(delays, (std::vector<float>{3000.0f, 10000.0f, 10000.0f, 10000.0f, 30.0f, 30.0f}));
}

// The script could run to tick 8, so a stop in wait 3 can only come from the double click. The
// plus queued behind it in the same wait must not be handled.
TEST(InputThroughTheMainLoop, DoubleClickEndsTheProcessWhileStepping) {
  ScriptedPlatform platform(WaitOfTick(8));
  platform.At(WaitOfTick(2), {E::Click()});
  platform.At(WaitOfTick(3), {E::Move(1.0f, 1.0f), E::DoubleClick(), E::Key('+')});
  TwoModeBucketLifter window(platform);
  try {
    window.RunAnimation();
  } catch (const ScriptStop& stop) {
    EXPECT_EQ(stop.why, ScriptStop::Why::EndProcess);
    EXPECT_EQ(stop.pump, WaitOfTick(3));
  }
  EXPECT_TRUE(platform.Cleared());
  // The move before the double click left StepForward pending; a handled plus would have replaced
  // it.
  EXPECT_EQ(window.State().Command, engine::StepForward) << "nothing after the double click ran";
}

}  // namespace
}  // namespace app
