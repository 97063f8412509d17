// AnimationState: every value that the tick rule and the input handlers share.
//
// One instance lives in the main window for the life of the process. The
// handlers write it between ticks (only inside the event pump); StepAnimation
// reads and writes it once per tick. Nothing runs concurrently, so nothing is
// locked.
//
// Invariants, from the start values on:
//  1. Position lies in 0 to 17; StepAnimation is its only writer.
//  2. Mode is 0 or 1, and ModeStep is +1 while Mode is 0 and -1 while Mode is 1.
//  3. RunningForward and RunningBackward are each 0 or 1, never both 1.
//  4. When Command is Hold, both run flags are 0.
//  5. After a tick Command is Hold or Run: the start and step codes live only
//     from a handler's write to the next tick.
//  6. The frame index Position + 18 * Mode lies in 0 to 35.
#pragma once

#include <cstdint>

namespace engine {

// Camshaft positions per revolution, and the distance between the two tappet
// modes' frames.
inline constexpr std::int16_t FramesPerCycle = 18;
inline constexpr std::int32_t FrameCount = 36;
inline constexpr float InitialDelay = 1000000.0f;

// Values of AnimationState::Command.
inline constexpr std::int16_t Hold = 0;
inline constexpr std::int16_t Run = 1;
inline constexpr std::int16_t StepForward = 2;
inline constexpr std::int16_t StartForward = 3;
inline constexpr std::int16_t StartBackward = -1;
inline constexpr std::int16_t StepBackward = -2;

struct AnimationState {
  float Delay = 0;  // bound of the busy count after each frame
  std::int16_t Position = 0;
  std::int16_t RunningBackward = 0;
  std::int16_t RunningForward = 0;
  std::int16_t Command = Hold;
  std::int16_t SavedBackward = 0;
  std::int16_t SavedForward = 0;
  std::int16_t SavedCommand = Hold;
  std::int16_t PointerStepping = 0;
  float LastPointerY = 0;
  std::int16_t Mode = 0;
  std::int16_t ModeStep = 0;

  friend bool operator==(const AnimationState&, const AnimationState&) = default;
};

// The values that start-up writes once all frames are loaded; every other
// field keeps what it holds.
void ApplyStartValues(AnimationState& state);

// The tick rule: consumes the pending command, moves Position by the run
// state and returns the frame index to show, Position + 18 * Mode.
std::int32_t StepAnimation(AnimationState& state);

}  // namespace engine
