// SdlDesktopProbe: how tests drive and inspect the SDL desktop from outside
// the product. It queues events as the window system would queue them and
// copies what the window surface shows; SdlDesktop names it a friend so that
// it can reach the window, and nothing of it is linked into the viewer.
//
// Invariants:
//  1. Positions are window-surface pixels (client-area pixels at scale 1);
//     button and modifier states use the viewer's bits (app/platform.h).
//  2. A ClientCapture holds width * height pixels, row by row.
//  3. A probe call that the window system refuses throws std::runtime_error.
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "app/desktop/surface_layout.h"
#include "app/sdl/sdl_desktop.h"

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

class SdlDesktopProbe {
 public:
  // A copy of the window surface as it stands.
  static ClientCapture CaptureClient(const SdlDesktop& desktop);
  // Queues `event` for the desktop's window, behind whatever is pending.
  static void Inject(const SdlDesktop& desktop, const SyntheticEvent& event);
};

}  // namespace app::sdl
