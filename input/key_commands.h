// The keyboard's commands: one typed character turns into writes of the
// animation state's Command, Mode and ModeStep, or into the request to quit.
//
// Invariants:
//  1. Only the character code counts: no case folding, no locale, and the same
//     character from the main keyboard or the keypad acts alike.
//  2. At most one command character matches; every other code changes nothing.
//  3. The mode key keeps Mode in 0..1 and ModeStep equal to the change the
//     next mode key will make.
#pragma once

#include <cstdint>

#include "engine/animation_state.h"

namespace input {

inline constexpr std::uint16_t EscapeCode = 27;

enum class KeyOutcome { Continue, Quit };

// Esc asks to quit before anything is written.
KeyOutcome HandleKeyPress(engine::AnimationState& state, std::uint16_t code);

}  // namespace input
