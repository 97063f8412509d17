#include "input/key_commands.h"

namespace input {

KeyOutcome HandleKeyPress(engine::AnimationState& s, std::uint16_t code) {
  if (code == EscapeCode) return KeyOutcome::Quit;
  if (code == u'-') s.Command = engine::StartBackward;
  if (code == u'+' || code == u',') s.Command = engine::StartForward;
  if (code == u'/') s.Command = engine::StepBackward;
  if (code == u'*' || code == u'.') s.Command = engine::StepForward;
  if (code == u' ') {
    // The mode key: the step taken now decides the next one, so alternate
    // presses swing Mode 0 -> 1 -> 0 whatever was typed in between.
    s.Mode = static_cast<std::int16_t>(s.Mode + s.ModeStep);
    if (s.Mode > 0) s.ModeStep = -1;
    if (s.Mode < 1) s.ModeStep = 1;
  }
  return KeyOutcome::Continue;
}

}  // namespace input
