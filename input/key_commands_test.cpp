#include "input/key_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace input {
namespace {

using engine::AnimationState;

AnimationState Running() {
  AnimationState s;
  engine::ApplyStartValues(s);
  s.Position = 7;
  return s;
}

struct KeyCase {
  std::uint16_t code;
  std::int16_t command;  // expected Command afterwards
};

// Every command character, and characters that must do nothing: neighbours of
// the command characters in ASCII, letters of both cases, digits, Enter,
// Backspace, and codes beyond ASCII.
constexpr std::array<KeyCase, 18> Keys{{
    {u'-', engine::StartBackward},
    {u'+', engine::StartForward},
    {u',', engine::StartForward},
    {u'/', engine::StepBackward},
    {u'*', engine::StepForward},
    {u'.', engine::StepForward},
    {u'=', engine::Run},
    {u')', engine::Run},
    {u'0', engine::Run},
    {u'a', engine::Run},
    {u'Q', engine::Run},
    {u'\r', engine::Run},
    {u'\b', engine::Run},
    {u'\t', engine::Run},
    {0, engine::Run},
    {0x2212, engine::Run},  // minus sign, not hyphen-minus
    {0xFF0B, engine::Run},  // fullwidth plus
    {0x1B + 0x100, engine::Run},
}};

TEST(HandleKeyPress, CommandCharactersWriteOnlyCommand) {
  for (const KeyCase& k : Keys) {
    AnimationState s = Running();
    AnimationState expected = s;
    expected.Command = k.command;
    EXPECT_EQ(HandleKeyPress(s, k.code), KeyOutcome::Continue) << "code " << k.code;
    EXPECT_EQ(s, expected) << "code " << k.code;
  }
}

// The codes that do something: the command characters, the space and Esc.
constexpr std::array<std::uint16_t, 8> Active{u'-', u'+', u',', u'/', u'*', u'.', u' ', 27};

struct StateCase {
  const char* what;
  AnimationState state;
};

// States a key can meet.
std::array<StateCase, 4> StatesKeysMeet() {
  AnimationState held = Running();
  held.Command = engine::Hold;
  held.Mode = 1;
  held.ModeStep = -1;
  held.PointerStepping = 1;
  held.SavedCommand = engine::Run;
  held.SavedForward = 1;
  held.LastPointerY = 5.5f;
  AnimationState backward = Running();
  backward.RunningBackward = 1;
  backward.Delay = -12.0f;
  return {{{"start-up run", Running()},
           {"held in mode 1, pointer stepping on", held},
           {"running backward at a negative pace", backward},
           {"all zero, while the frames load", AnimationState{}}}};
}

// All 65,536 codes: a handler that looked only at the low byte would take
// U+4E2D for "-", U+012B for "+" and U+0120 for a space.
TEST(HandleKeyPress, EveryOtherCodeChangesNothing) {
  for (const StateCase& start : StatesKeysMeet()) {
    std::string acting;
    int count = 0;
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
      const auto c = static_cast<std::uint16_t>(code);
      if (std::find(Active.begin(), Active.end(), c) != Active.end()) continue;
      AnimationState s = start.state;
      if (HandleKeyPress(s, c) == KeyOutcome::Continue && s == start.state) continue;
      if (++count > 8) continue;
      char name[8];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
      acting += std::string(" ") + name;
    }
    EXPECT_EQ(count, 0) << start.what << ", codes that act:" << acting << (count > 8 ? " ..." : "");
  }
}

TEST(HandleKeyPress, EscapeQuitsWithoutWriting) {
  AnimationState s = Running();
  const AnimationState before = s;
  EXPECT_EQ(HandleKeyPress(s, 27), KeyOutcome::Quit);
  EXPECT_EQ(s, before);
}

TEST(HandleKeyPress, ModeKeyAlternatesAndKeepsModeStepInStep) {
  AnimationState s = Running();
  const std::array<std::int16_t, 4> modes{1, 0, 1, 0};
  const std::array<std::int16_t, 4> steps{-1, 1, -1, 1};
  for (std::size_t press = 0; press < modes.size(); ++press) {
    HandleKeyPress(s, u' ');
    EXPECT_EQ(s.Mode, modes[press]) << "press " << press + 1;
    EXPECT_EQ(s.ModeStep, steps[press]) << "press " << press + 1;
    EXPECT_EQ(s.Command, engine::Run);
    EXPECT_EQ(s.Position, 7);
  }
}

// Before start-up writes ModeStep it is 0: a space then changes nothing, and
// the start values overwrite both fields anyway.
TEST(HandleKeyPress, ModeKeyBeforeStartValuesStaysInRange) {
  AnimationState s;
  HandleKeyPress(s, u' ');
  EXPECT_EQ(s.Mode, 0);
  EXPECT_EQ(s.ModeStep, 1);
}

}  // namespace
}  // namespace input
