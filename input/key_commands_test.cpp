#include "input/key_commands.h"

#include <gtest/gtest.h>

#include <array>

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
constexpr std::array<KeyCase, 18> kKeys{{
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
  for (const KeyCase& k : kKeys) {
    AnimationState s = Running();
    AnimationState expected = s;
    expected.Command = k.command;
    EXPECT_EQ(HandleKeyPress(s, k.code), KeyOutcome::Continue) << "code " << k.code;
    EXPECT_EQ(s, expected) << "code " << k.code;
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
