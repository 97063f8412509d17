/*
 * Turns key and left-button reports into SurfaceEvents calls. Typing UTF-16 carries a high
 * surrogate between calls, and presses and releases share clicks_, so one instance must receive
 * the reports in order.
 */
#include "app/desktop/surface_input.h"

#include "app/desktop/typed_character.h"
#include "input/key_commands.h"

namespace app {

void SurfaceInput::Escape(SurfaceEvents& to) {
  to.HandleKeyPress(input::EscapeCode);
}

void SurfaceInput::Type(SurfaceEvents& to, char32_t character) {
  for (const char16_t code : TypedCharacter(character)) to.HandleKeyPress(code);
}

void SurfaceInput::TypeUtf16(SurfaceEvents& to, char16_t unit) {
  const bool high = unit >= 0xD800 && unit <= 0xDBFF;
  const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
  const char16_t waiting = high_surrogate_;
  // Replaced before any return, so a waiting half serves one unit at most: a second low unit finds
  // 0 and types nothing.
  high_surrogate_ = high ? unit : 0;
  if (high) return;
  if (!low) {
    Type(to, unit);
  } else if (waiting != 0) {
    // For 0xD83D then 0xDE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600.
    Type(to, 0x10000 + ((static_cast<char32_t>(waiting) - 0xD800) << 10) +
                 (static_cast<char32_t>(unit) - 0xDC00));
  }
}

void SurfaceInput::LeftPress(SurfaceEvents& to, std::uint32_t ms, int x, int y) {
  if (clicks_.Press(ms, x, y) == PressOutcome::DoubleClick) to.HandlePointerDoubleClick();
}

void SurfaceInput::LeftDoubleClick(SurfaceEvents& to, std::uint32_t ms, int x, int y) {
  clicks_.DoubleClicked(ms, x, y);
  to.HandlePointerDoubleClick();
}

void SurfaceInput::LeftRelease(SurfaceEvents& to, bool over_surface) {
  if (clicks_.Release(over_surface)) to.HandlePointerClick();
}

}  // namespace app
