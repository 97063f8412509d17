// Value types through which tests drive and inspect the SDL desktop: events
// queued as the window system would queue them, and a copy of what the window
// surface shows. The viewer itself never uses them.
//
// Invariants:
//  1. Positions are client-area pixels; button and modifier states use the
//     viewer's bits (app/platform.h).
//  2. A ClientCapture holds width * height pixels, row by row.
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "app/sdl/surface_layout.h"

namespace app::sdl {

// Text as the input method commits it, UTF-8.
struct TypedText {
  std::string utf8;
};

enum class Key { Escape, Shift, Ctrl, Alt, LetterA };

// A key going down or up; `modifiers` is the modifier state that results.
struct KeyStroke {
  Key key = Key::Escape;
  bool down = true;
  int modifiers = 0;
};

struct PointerMotion {
  int x = 0;
  int y = 0;
  int buttons = 0;
};

enum class Button { Left, Right, Middle };

struct ButtonStroke {
  Button button = Button::Left;
  bool down = true;
  int clicks = 1;
  int x = 0;
  int y = 0;
};

// The window manager asks the window to close.
struct CloseRequest {};

// The whole session is asked to end.
struct QuitRequest {};

using SyntheticEvent =
    std::variant<TypedText, KeyStroke, PointerMotion, ButtonStroke, CloseRequest, QuitRequest>;

struct ClientCapture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;

  Rgb At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

}  // namespace app::sdl
