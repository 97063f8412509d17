#include "input/pointer_commands.h"

#include <cfenv>
#include <cmath>

namespace input {
namespace {

constexpr int PaceFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The pace grows with the distance from the surface's top-left corner. The
// product of two single-precision coordinates and the factor is exact in
// double precision; only the store to single precision can overflow.
// Infinite or NaN coordinates would leave a count that never ends, so they
// count as invalid too.
bool Pace(float x, float y, float& delay) {
  std::feclearexcept(PaceFaults);
  const volatile double product =
      static_cast<double>(x) * static_cast<double>(PointerSpeedFactor) * static_cast<double>(y);
  const volatile float stored = static_cast<float>(product);
  const float result = stored;
  if (std::fetestexcept(PaceFaults) != 0 || !std::isfinite(result)) return false;
  delay = result;
  return true;
}

}  // namespace

MoveOutcome HandlePointerMove(engine::AnimationState& s, float x, float y) {
  if (s.PointerStepping == 0) {
    if (!Pace(x, y, s.Delay)) return MoveOutcome::PaceNotRepresentable;
  }
  if (s.PointerStepping != 0) {
    // Down the surface (or sideways) steps forward, up steps backward.
    s.Delay = PointerStepDelay;
    s.Command = y >= s.LastPointerY ? engine::StepForward : engine::StepBackward;
    s.LastPointerY = y;
  }
  return MoveOutcome::Done;
}

void HandlePointerClick(engine::AnimationState& s) {
  if (s.PointerStepping == 0) {
    s.SavedCommand = s.Command;
    s.SavedForward = s.RunningForward;
    s.SavedBackward = s.RunningBackward;
  }
  s.PointerStepping = static_cast<std::int16_t>((s.PointerStepping + 1) % 2);
  if (s.PointerStepping == 0) {
    s.Command = s.SavedCommand;
    s.RunningForward = s.SavedForward;
    s.RunningBackward = s.SavedBackward;
  }
}

}  // namespace input
