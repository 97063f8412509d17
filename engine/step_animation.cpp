#include "engine/animation_state.h"

namespace engine {
namespace {

// One frame back is 17 added modulo 18, so that every sum stays non-negative.
constexpr int OneBack = FramesPerCycle - 1;

std::int16_t Wrap(int sum) {
  return static_cast<std::int16_t>(sum % FramesPerCycle);
}

}  // namespace

void ApplyStartValues(AnimationState& state) {
  state.Command = Run;
  state.Delay = InitialDelay;
  state.Mode = 0;
  state.ModeStep = 1;
}

// Each step tests the fields as the steps before it left them. A start command
// turns into Run and then also takes the run step below, so it moves two
// frames on the tick that consumes it. A step command under a set run flag
// cancels its own frame: the animation holds where it stands.
std::int32_t StepAnimation(AnimationState& s) {
  if (s.Command == StartBackward) {
    s.Position = Wrap(s.Position + OneBack);
    s.RunningForward = 0;
    s.RunningBackward = 1;
    s.Command = Run;
  }
  if (s.Command == StartForward) {
    s.Position = Wrap(s.Position + 1);
    s.RunningBackward = 0;
    s.RunningForward = 1;
    s.Command = Run;
  }
  if (s.Command == StepBackward) {
    s.Position = Wrap(s.Position + OneBack + s.RunningBackward + s.RunningForward);
    s.RunningForward = 0;
    s.RunningBackward = 0;
    s.Command = Hold;
  }
  if (s.Command == StepForward) {
    s.Position = Wrap(s.Position + 1 - s.RunningBackward - s.RunningForward);
    s.RunningForward = 0;
    s.RunningBackward = 0;
    s.Command = Hold;
  }
  if (s.Command != Hold && s.RunningBackward == 0) {
    s.Position = Wrap(s.Position + s.Command);
  }
  if (s.RunningBackward == 1) {
    s.Position = Wrap(s.Position + OneBack);
  }
  return s.Position + FramesPerCycle * s.Mode;
}

}  // namespace engine
