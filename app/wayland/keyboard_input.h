// The seat's keyboard (wl_keyboard, seat version 5 for the repeat's rate):
// the compositor's keymap and modifiers into typed keys and Esc, and a held
// key typed again at the compositor's delay and rate (key_repeat.h).
//
// Invariants:
//  1. Keys are typed only while handlers are set (inside the window's
//     PumpEvents); a key pressed outside still begins its repeat.
//  2. The repeat ends at the key's release, when the focus leaves the
//     surface, at a rate of 0, and when the keyboard is released.
//  3. The keymap's memory is mapped privately and unmapped once read; its
//     file is closed whatever its format.
#pragma once

#include <chrono>
#include <cstdint>

#include "app/desktop/key_repeat.h"
#include "app/desktop/surface_input.h"
#include "app/wayland/keyboard.h"

struct wl_keyboard;

namespace app::wayland {

class KeyboardInput {
 public:
  using Clock = std::chrono::steady_clock;

  KeyboardInput() = default;
  KeyboardInput(const KeyboardInput&) = delete;
  KeyboardInput& operator=(const KeyboardInput&) = delete;

  bool Has() const { return keyboard_ != nullptr; }
  // Listens to `keyboard`, the seat's.
  void Take(wl_keyboard* keyboard);
  // Gives the keyboard up: with `release` where the seat's version has it.
  void Release(std::uint32_t seat_version);
  void SetHandlers(SurfaceEvents* handlers) { handlers_ = handlers; }

  // Types the held key again for every repeat now due.
  void DeliverRepeats();
  // How long from `now` until the next repeat is due; max() where none.
  Clock::duration UntilNextRepeat(Clock::time_point now) const { return repeat_.UntilNext(now); }
  // Shift, Ctrl and Alt as they stand, in the viewer's bits.
  int ViewerModifiers() const { return keys_.ViewerModifiers(); }

 private:
  struct Callbacks;
  void Type(std::uint32_t key);

  wl_keyboard* keyboard_ = nullptr;
  SurfaceEvents* handlers_ = nullptr;
  Keyboard keys_;
  KeyRepeat repeat_;
};

}  // namespace app::wayland
