#include "input/pointer_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace input {
namespace {

using engine::AnimationState;

constexpr float Width = 14.882754f;  // inner width in user units
constexpr float Height = 29.84375f;  // inner height in user units
constexpr float RowStep = 29.84375f / 764.0f;

struct PaceCase {
  const char* where;
  float x;
  float y;
  float delay;
};

// The pace is X * 30 * Y, formed in double and stored in single precision.
const std::array<PaceCase, 7> Paces{{
    {"inner top-left corner", 0.0f, 0.0f, 0.0f},
    {"inner top edge", 9.0f, 0.0f, 0.0f},
    {"inner left edge", 0.0f, 12.0f, 0.0f},
    {"right edge, one unit down", Width, 1.0f, static_cast<float>(double{Width} * 30.0)},
    {"lowest visible row", Width * 638 / 639, RowStep * 481,
     static_cast<float>(double{Width * 638 / 639} * 30.0 * double{RowStep * 481})},
    {"inner bottom-right corner", Width, Height,
     static_cast<float>(double{Width} * 30.0 * double{Height})},
    {"over the left edge", -0.05f, 3.0f, static_cast<float>(-0.05 * 30.0 * 3.0)},
}};

TEST(HandlePointerMove, PaceFromPosition) {
  for (const PaceCase& p : Paces) {
    AnimationState s;
    s.Delay = 1000000.0f;
    s.Command = engine::Run;
    AnimationState expected = s;
    expected.Delay = p.delay;
    EXPECT_EQ(HandlePointerMove(s, p.x, p.y), MoveOutcome::Done) << p.where;
    EXPECT_EQ(s, expected) << p.where;
  }
  AnimationState s;
  HandlePointerMove(s, Width, 1.0f);
  EXPECT_NEAR(s.Delay, 446.48, 0.01);
}

TEST(HandlePointerMove, UnrepresentablePaceLeavesDelayAlone) {
  constexpr float Big = std::numeric_limits<float>::max();
  constexpr float Inf = std::numeric_limits<float>::infinity();
  constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
  const std::array<std::array<float, 2>, 5> moves{{
      {Big, Big},  // overflows single precision
      {Big, 2.0f},
      {Inf, 0.0f},  // invalid operation
      {Inf, 1.0f},
      {NaN, 1.0f},
  }};
  for (const auto& [x, y] : moves) {
    AnimationState s;
    s.Delay = 77.0f;
    EXPECT_EQ(HandlePointerMove(s, x, y), MoveOutcome::PaceNotRepresentable) << x << ", " << y;
    EXPECT_EQ(s.Delay, 77.0f);
  }
  // Underflow and inexact results are no faults.
  AnimationState s;
  EXPECT_EQ(HandlePointerMove(s, 1e-30f, 1e-30f), MoveOutcome::Done);
  EXPECT_EQ(s.Delay, 0.0f);
}

struct StepCase {
  float last_y;
  float y;
  std::int16_t command;
};

TEST(HandlePointerMove, SteppingByVerticalDirection) {
  const std::array<StepCase, 4> steps{{
      {2.0f, 3.0f, engine::StepForward},   // down the surface
      {2.0f, 2.0f, engine::StepForward},   // sideways counts as forward
      {3.0f, 2.0f, engine::StepBackward},  // up the surface
      {0.0f, 5.0f, engine::StepForward},   // first move ever compares with 0
  }};
  for (const StepCase& c : steps) {
    AnimationState s;
    s.Command = engine::Run;
    s.RunningForward = 1;
    s.PointerStepping = 1;
    s.LastPointerY = c.last_y;
    s.Delay = 123.0f;
    HandlePointerMove(s, 4.0f, c.y);
    EXPECT_EQ(s.Command, c.command) << c.last_y << " -> " << c.y;
    EXPECT_EQ(s.Delay, 10000.0f);
    EXPECT_EQ(s.LastPointerY, c.y);
    EXPECT_EQ(s.RunningForward, 1) << "the run flags wait for the tick";
  }
}

TEST(HandlePointerMove, PaceMovesLeaveLastPointerYAlone) {
  AnimationState s;
  s.LastPointerY = 6.0f;
  HandlePointerMove(s, 1.0f, 2.0f);
  EXPECT_EQ(s.LastPointerY, 6.0f);
}

// Command and the two run flags, the snapshot a click saves and restores.
struct RunTriple {
  std::int16_t command;
  std::int16_t forward;
  std::int16_t backward;
};

struct SnapshotCase {
  const char* run_state;
  RunTriple at_first_click;
  RunTriple at_second_click;  // what keys, moves and ticks left in between
};

// From every run state, and each time with something else in between, so
// that every field of the snapshot must come back by itself.
constexpr std::array<SnapshotCase, 4> Snapshots{{
    {"held", {engine::Hold, 0, 0}, {engine::Run, 1, 0}},
    {"start-up run", {engine::Run, 0, 0}, {engine::Hold, 0, 0}},
    {"running forward", {engine::Run, 1, 0}, {engine::Hold, 0, 0}},
    {"running backward", {engine::Run, 0, 1}, {engine::StartForward, 0, 0}},
}};

TEST(HandlePointerClick, SavesOnAndRestoresOffAsOneSnapshot) {
  for (const SnapshotCase& c : Snapshots) {
    SCOPED_TRACE(c.run_state);
    AnimationState s;
    engine::ApplyStartValues(s);
    s.Command = c.at_first_click.command;
    s.RunningForward = c.at_first_click.forward;
    s.RunningBackward = c.at_first_click.backward;
    s.Position = 9;
    s.LastPointerY = 4.0f;

    AnimationState expected = s;
    expected.PointerStepping = 1;
    expected.SavedCommand = c.at_first_click.command;
    expected.SavedForward = c.at_first_click.forward;
    expected.SavedBackward = c.at_first_click.backward;
    HandlePointerClick(s);
    EXPECT_EQ(s, expected) << "switching on saves and changes nothing else";

    // While stepping, a move and a key change the run state and the pace.
    HandlePointerMove(s, 1.0f, 8.0f);
    s.Command = c.at_second_click.command;
    s.RunningForward = c.at_second_click.forward;
    s.RunningBackward = c.at_second_click.backward;
    s.Mode = 1;
    s.ModeStep = -1;

    HandlePointerClick(s);
    EXPECT_EQ(s.PointerStepping, 0);
    EXPECT_EQ(s.Command, c.at_first_click.command);
    EXPECT_EQ(s.RunningForward, c.at_first_click.forward);
    EXPECT_EQ(s.RunningBackward, c.at_first_click.backward);
    EXPECT_EQ(s.Delay, 10000.0f) << "the pace is not restored";
    EXPECT_EQ(s.Mode, 1) << "the mode is not part of the snapshot";
    EXPECT_EQ(s.LastPointerY, 8.0f);
    EXPECT_EQ(s.Position, 9);
  }
}

TEST(HandlePointerClick, TwoClicksLeaveTheRunStateAsItWas) {
  AnimationState s;
  s.Command = engine::StepBackward;
  AnimationState before = s;
  HandlePointerClick(s);
  HandlePointerMove(s, 2.0f, 3.0f);
  HandlePointerClick(s);
  EXPECT_EQ(s.Command, before.Command);
  EXPECT_EQ(s.PointerStepping, 0);
  EXPECT_EQ(s.LastPointerY, 3.0f);
  EXPECT_EQ(s.Delay, 10000.0f);
}

}  // namespace
}  // namespace input
