// Test support only: the second file that includes SDL, because queueing
// window-system events and reading the window surface back are SDL calls.
#include "app/sdl/testing/sdl_desktop_probe.h"

#include <SDL.h>

#include <stdexcept>
#include <string>
#include <type_traits>

namespace app::sdl {
namespace {

// Reads SDL's last error, so call it straight after the SDL call that failed, before another one
// replaces the text.
[[noreturn]] void Refused(const std::string& what) {
  throw std::runtime_error(what + ": " + SDL_GetError());
}

// Each bit is translated by itself, so several held buttons combine into one mask, and 0 gives an
// empty mask.
Uint32 SdlButtons(int viewer_buttons) {
  return ((viewer_buttons & LeftButton) ? SDL_BUTTON_LMASK : 0u) |
         ((viewer_buttons & RightButton) ? SDL_BUTTON_RMASK : 0u) |
         ((viewer_buttons & MiddleButton) ? SDL_BUTTON_MMASK : 0u);
}

// A modifier is sent as its left-hand key alone, which a test against SDL's two-sided masks such
// as KMOD_SHIFT still matches.
Uint16 SdlModifiers(int viewer_modifiers) {
  return static_cast<Uint16>(((viewer_modifiers & ShiftKey) ? KMOD_LSHIFT : 0) |
                             ((viewer_modifiers & CtrlKey) ? KMOD_LCTRL : 0) |
                             ((viewer_modifiers & AltKey) ? KMOD_LALT : 0));
}

// The switch has no default, so a compiler can warn when a new Key is added without a case; the
// last return serves values outside the enum.
SDL_Keycode SdlKey(Key key) {
  switch (key) {
    case Key::Escape:
      return SDLK_ESCAPE;
    case Key::Shift:
      return SDLK_LSHIFT;
    case Key::Ctrl:
      return SDLK_LCTRL;
    case Key::Alt:
      return SDLK_LALT;
    case Key::LetterA:
      return SDLK_a;
  }
  return SDLK_UNKNOWN;
}

Uint8 SdlButton(Button button) {
  switch (button) {
    case Button::Left:
      return SDL_BUTTON_LEFT;
    case Button::Right:
      return SDL_BUTTON_RIGHT;
    case Button::Middle:
      return SDL_BUTTON_MIDDLE;
  }
  return 0;
}

}  // namespace

// The surface belongs to the window and is not freed here; its pixels are converted to RGB one by
// one, so the capture outlives the surface and does not depend on its pixel format.
ClientCapture SdlDesktopProbe::CaptureClient(const SdlDesktop& desktop) {
  SDL_Surface* surface = SDL_GetWindowSurface(desktop.Window());
  if (surface == nullptr) Refused("cannot read the window surface");
  ClientCapture capture{surface->w, surface->h, {}};
  capture.pixels.reserve(static_cast<std::size_t>(surface->w) *
                         static_cast<std::size_t>(surface->h));
  // A surface that needs locking has valid pixels only between lock and unlock, so the whole copy
  // stays inside this pair.
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const int bytes = surface->format->BytesPerPixel;
  for (int y = 0; y < surface->h; ++y) {
    // Rows are found by pitch, in bytes, because a row may end in padding and be longer than w *
    // bytes.
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      // Cleared for each pixel, since a format of fewer than four bytes fills just part of it.
      Uint32 value = 0;
      SDL_memcpy(&value, row + x * bytes, static_cast<std::size_t>(bytes));
      Rgb pixel;
      SDL_GetRGB(value, surface->format, &pixel.r, &pixel.g, &pixel.b);
      capture.pixels.push_back(pixel);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return capture;
}

// Fills one zeroed SDL event from whichever alternative the variant holds; the branch is chosen at
// compile time for each type.
void SdlDesktopProbe::Inject(const SdlDesktop& desktop, const SyntheticEvent& synthetic) {
  SDL_Event event{};
  const Uint32 window_id = SDL_GetWindowID(desktop.Window());
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, TypedText>) {
          event.type = SDL_TEXTINPUT;
          event.text.windowID = window_id;
          // The event holds its text in a fixed array; text that does not fit with its terminator
          // is cut.
          SDL_strlcpy(event.text.text, e.utf8.c_str(), sizeof event.text.text);
        } else if constexpr (std::is_same_v<E, KeyStroke>) {
          event.type = e.down ? SDL_KEYDOWN : SDL_KEYUP;
          event.key.windowID = window_id;
          event.key.state = e.down ? SDL_PRESSED : SDL_RELEASED;
          event.key.keysym.sym = SdlKey(e.key);
          // The scancode is looked up from the key code in SDL's current keyboard layout.
          event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
          event.key.keysym.mod = SdlModifiers(e.modifiers);
        } else if constexpr (std::is_same_v<E, PointerMotion>) {
          event.type = SDL_MOUSEMOTION;
          event.motion.windowID = window_id;
          event.motion.state = SdlButtons(e.buttons);
          event.motion.x = e.x;
          event.motion.y = e.y;
        } else if constexpr (std::is_same_v<E, ButtonStroke>) {
          event.type = e.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
          event.button.windowID = window_id;
          event.button.button = SdlButton(e.button);
          event.button.state = e.down ? SDL_PRESSED : SDL_RELEASED;
          event.button.clicks = static_cast<Uint8>(e.clicks);
          event.button.x = e.x;
          event.button.y = e.y;
        } else if constexpr (std::is_same_v<E, CloseRequest>) {
          event.type = SDL_WINDOWEVENT;
          event.window.windowID = window_id;
          event.window.event = SDL_WINDOWEVENT_CLOSE;
        } else {
          // The remaining alternative is QuitRequest, which carries no window id because it
          // concerns the whole application.
          event.type = SDL_QUIT;
        }
      },
      synthetic);
  // SDL copies the event into its queue, so the local one may end with this call.
  if (SDL_PushEvent(&event) < 0) Refused("cannot queue an event");
}

}  // namespace app::sdl
