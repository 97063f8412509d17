/*
 * Pins down the tick rule and the start values by running them on hand-built states and comparing
 * the results with literal tables. Run states are named by an enum that one helper turns into an
 * AnimationState; a pending command is then written over it, as an input handler would do between
 * ticks. One table gives the outcome of a single tick for each pairing of command and prior run
 * state, another follows four ticks in a row to catch what a single tick leaves behind. The last
 * tests cover the mode offset and which fields start-up may touch.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "engine/animation_state.h"

namespace engine {
namespace {

enum class RunState { Held, StartupRun, RunningForward, RunningBackward };

// Held gives Hold with both flags clear; the other three all carry Run and differ only in the
// flags. Mode and ModeStep stay 0 here, which is enough because StepAnimation never reads
// ModeStep.
AnimationState InRunState(RunState run, std::int16_t position) {
  AnimationState s;
  s.Position = position;
  s.Command = run == RunState::Held ? Hold : engine::Run;
  s.RunningForward = run == RunState::RunningForward ? 1 : 0;
  s.RunningBackward = run == RunState::RunningBackward ? 1 : 0;
  return s;
}

// The whole run state as the next tick reads it: the command and both run
// flags. Compared field for field, so that a tick leaving a flag set beside a
// Hold shows up.
struct RunTriple {
  std::int16_t command;
  std::int16_t forward;
  std::int16_t backward;
  friend bool operator==(const RunTriple&, const RunTriple&) = default;
  // GoogleTest finds this through the argument's type and uses it to print both sides of a failed
  // comparison by field name.
  friend std::ostream& operator<<(std::ostream& os, const RunTriple& t) {
    return os << "(Command " << t.command << ", RunningForward " << t.forward
              << ", RunningBackward " << t.backward << ")";
  }
};

RunTriple RunTripleOf(const AnimationState& s) {
  return {s.Command, s.RunningForward, s.RunningBackward};
}

// Matches none of the command codes, and the tests check for it before writing Command, so it
// never reaches StepAnimation.
constexpr std::int16_t Unchanged = 99;  // the tick sees the run state's own command

struct Outcome {
  std::int16_t command;
  RunState before;
  // Signed frames before wrapping. StartForward from Held is +2: one from the start step, one from
  // the run step that follows in the same tick. StepBackward under a set flag is 0, since 17 + 1
  // is a full turn of 18.
  int move;
  RunState after;
};

// One row per cell of the tick's outcome: movement of Position and the run
// state it leaves, by the command pending at the tick and the prior run state.
constexpr std::array<Outcome, 20> Outcomes{{
    {Unchanged, RunState::Held, 0, RunState::Held},
    {Unchanged, RunState::StartupRun, +1, RunState::StartupRun},
    {Unchanged, RunState::RunningForward, +1, RunState::RunningForward},
    {Unchanged, RunState::RunningBackward, -1, RunState::RunningBackward},
    {StartForward, RunState::Held, +2, RunState::RunningForward},
    {StartForward, RunState::StartupRun, +2, RunState::RunningForward},
    {StartForward, RunState::RunningForward, +2, RunState::RunningForward},
    {StartForward, RunState::RunningBackward, +2, RunState::RunningForward},
    {StartBackward, RunState::Held, -2, RunState::RunningBackward},
    {StartBackward, RunState::StartupRun, -2, RunState::RunningBackward},
    {StartBackward, RunState::RunningForward, -2, RunState::RunningBackward},
    {StartBackward, RunState::RunningBackward, -2, RunState::RunningBackward},
    {StepForward, RunState::Held, +1, RunState::Held},
    {StepForward, RunState::StartupRun, +1, RunState::Held},
    {StepForward, RunState::RunningForward, 0, RunState::Held},
    {StepForward, RunState::RunningBackward, 0, RunState::Held},
    {StepBackward, RunState::Held, -1, RunState::Held},
    {StepBackward, RunState::StartupRun, -1, RunState::Held},
    {StepBackward, RunState::RunningForward, 0, RunState::Held},
    {StepBackward, RunState::RunningBackward, 0, RunState::Held},
}};

TEST(StepAnimation, EveryOutcomeAtEveryPositionAndMode) {
  for (const Outcome& o : Outcomes) {
    for (std::int16_t position = 0; position < FramesPerCycle; ++position) {
      for (std::int16_t mode = 0; mode <= 1; ++mode) {
        AnimationState s = InRunState(o.before, position);
        s.Mode = mode;
        // Only Command is replaced; the run flags of the prior state stay, and the step commands
        // depend on them.
        if (o.command != Unchanged) s.Command = o.command;
        const std::string where = "command " + std::to_string(o.command) + " from run state " +
                                  std::to_string(static_cast<int>(o.before)) + " at position " +
                                  std::to_string(position) + " mode " + std::to_string(mode);

        const std::int32_t index = StepAnimation(s);

        // The second + 18 is needed because % keeps the sign in C++: position 0 with move -2 gives
        // -2, then 16.
        const int expected = ((position + o.move) % 18 + 18) % 18;
        EXPECT_EQ(s.Position, expected) << where;
        EXPECT_EQ(index, expected + 18 * mode) << where;
        // The position passed for the expected state is arbitrary, as RunTripleOf drops it.
        EXPECT_EQ(RunTripleOf(s), RunTripleOf(InRunState(o.after, 0))) << where;
        // Run needs its namespace inside a test body, where the plain name would find the member
        // function testing::Test::Run.
        EXPECT_TRUE(s.Command == Hold || s.Command == engine::Run) << where;
        EXPECT_FALSE(s.RunningForward == 1 && s.RunningBackward == 1) << where;
        EXPECT_EQ(s.Mode, mode) << where;
      }
    }
  }
}

// Runs of ticks from a given state, checked against the frame sequence a
// viewer should see.
struct Sequence {
  const char* what;
  std::int16_t position;
  RunState run;
  std::int16_t command;
  std::array<int, 4> positions;  // after ticks 1..4
};

constexpr std::array<Sequence, 7> Sequences{{
    {"first ticks after start-up", 0, RunState::StartupRun, Unchanged, {1, 2, 3, 4}},
    {"start-up run wraps 17 to 0", 16, RunState::StartupRun, Unchanged, {17, 0, 1, 2}},
    {"forward start from hold at 5", 5, RunState::Held, StartForward, {7, 8, 9, 10}},
    {"backward start from hold at 1", 1, RunState::Held, StartBackward, {17, 16, 15, 14}},
    {"step back from 0 wraps to 17", 0, RunState::Held, StepBackward, {17, 17, 17, 17}},
    {"step forward from 17 wraps to 0", 17, RunState::Held, StepForward, {0, 0, 0, 0}},
    {"held repeats the frame", 9, RunState::Held, Unchanged, {9, 9, 9, 9}},
}};

TEST(StepAnimation, TickSequences) {
  for (const Sequence& q : Sequences) {
    AnimationState s = InRunState(q.run, q.position);
    // Written once, before the loop, so ticks 2 to 4 show what the consumed command left. From 1,
    // StartBackward goes through 0 to 17 on the first tick, then moves back one frame a tick.
    if (q.command != Unchanged) s.Command = q.command;
    for (int tick = 0; tick < 4; ++tick) {
      StepAnimation(s);
      EXPECT_EQ(s.Position, q.positions[static_cast<std::size_t>(tick)])
          << q.what << ", tick " << tick + 1;
    }
  }
}

TEST(StepAnimation, ModeChangeKeepsPosition) {
  AnimationState s = InRunState(RunState::Held, 4);
  s.Mode = 1;
  // 4 + 18 * 1 = 22: the mode moves the index only, and Hold keeps Position at 4.
  EXPECT_EQ(StepAnimation(s), 22);
  s.Mode = 0;
  EXPECT_EQ(StepAnimation(s), 4);
  EXPECT_EQ(s.Position, 4);
}

// The fields start with values unlike those start-up writes, so a missed write shows. The
// defaulted comparison covers the whole struct, so a changed bystander such as SavedCommand fails
// too.
TEST(StartValues, OverwriteOnlyTheirFourFields) {
  AnimationState s;
  s.Command = StepBackward;
  s.Delay = 12.5f;
  s.Mode = 1;
  s.ModeStep = -1;
  s.PointerStepping = 1;
  s.LastPointerY = 3.25f;
  s.SavedCommand = StartForward;

  ApplyStartValues(s);

  AnimationState expected;
  expected.Command = engine::Run;
  expected.Delay = 1000000.0f;
  expected.Mode = 0;
  expected.ModeStep = 1;
  expected.PointerStepping = 1;
  expected.LastPointerY = 3.25f;
  expected.SavedCommand = StartForward;
  EXPECT_EQ(s, expected);
}

}  // namespace
}  // namespace engine
