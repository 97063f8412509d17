// The pointer's commands on the display surface: moves set the pace or, while
// pointer stepping is on, step the animation; a click switches pointer
// stepping; a double click asks to quit.
//
// Coordinates are in the surface's user scale (origin at the inner top-left
// corner, y growing downwards), as single-precision values.
//
// Invariants:
//  1. Command, RunningForward and RunningBackward are saved and restored only
//     together, as one snapshot, so the run-state invariants survive a restore.
//  2. LastPointerY is read and written only while pointer stepping is on.
//  3. A move whose pace cannot be represented leaves Delay untouched.
#pragma once

#include "engine/animation_state.h"

namespace input {

inline constexpr float PointerSpeedFactor = 30.0f;
inline constexpr float PointerStepDelay = 10000.0f;

enum class MoveOutcome { Done, PaceNotRepresentable };

// Button and modifier states are the platform's; they do not change a move.
MoveOutcome HandlePointerMove(engine::AnimationState& state, float x, float y);

void HandlePointerClick(engine::AnimationState& state);

}  // namespace input
