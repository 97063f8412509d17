// The user's keys and left-button presses on the display surface, delivered
// to the viewer by one set of rules whatever window system reports them:
// what a key types, where Esc comes from, and what makes a click and a
// double click.
//
// Invariants:
//  1. A key types its character by TypedCharacter: control characters,
//     lone surrogates and no character at all type nothing. A desktop that
//     reports UTF-16 code units (Win32's WM_CHAR) hands them to TypeUtf16,
//     which joins a surrogate pair into its one character and types that by
//     the same rule; a half without its other half types nothing.
//  2. Esc reaches the viewer only through Escape, which a desktop calls for
//     the Escape key's symbol alone (never for a typed U+001B, such as
//     Ctrl+[ gives).
//  3. Presses and releases go through one ClickCounter, their places in
//     logical pixels, so that a double click's reach is the same at every
//     scale and on every desktop. A double click the window system has
//     recognised itself counts as the second press of a pair.
//  4. Every call delivers at once, in the order called; nothing here
//     depends on a window system.
#pragma once

#include <cstdint>

#include "app/desktop/click_counter.h"
#include "app/platform.h"

namespace app {

class SurfaceInput {
 public:
  explicit SurfaceInput(ClickReach reach = {}) : clicks_(reach) {}

  static void Escape(SurfaceEvents& to);
  static void Type(SurfaceEvents& to, char32_t character);
  // One UTF-16 code unit of typed text. A high surrogate waits for the unit
  // after it: a low one completes the character; any other unit drops the
  // half and is typed itself.
  void TypeUtf16(SurfaceEvents& to, char16_t unit);

  // The left button going down at logical pixel (x, y) of the client area,
  // at the window system's time `ms`.
  void LeftPress(SurfaceEvents& to, std::uint32_t ms, int x, int y);
  // The same press, which the window system already judged the second of a
  // double click (as Win32's WM_LBUTTONDBLCLK).
  void LeftDoubleClick(SurfaceEvents& to, std::uint32_t ms, int x, int y);
  // The left button coming up, over the display surface or away from it.
  void LeftRelease(SurfaceEvents& to, bool over_surface);

 private:
  ClickCounter clicks_;
  char16_t high_surrogate_ = 0;  // the first half of a pair, 0 if none waits
};

}  // namespace app
