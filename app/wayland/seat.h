// The compositor's seat (wl_seat, up to version 5: the key repeat's rate and
// the pointer's frames) and the devices it has: the keyboard and the
// pointer, taken as its capabilities offer them.
//
// Invariants:
//  1. One seat at a time: the first announced; unplugged (its global gone),
//     its devices go with it, and a seat announced later is taken instead.
//  2. A device is taken when the capabilities gain it and given up when
//     they lose it; every object is given up with `release` where the
//     seat's version has it (3 on), so that the compositor frees its side.
//  3. Input reaches the handlers set, and none while they are unset.
#pragma once

#include <chrono>
#include <cstdint>

#include "app/desktop/surface_input.h"
#include "app/wayland/keyboard_input.h"
#include "app/wayland/pointer_input.h"

struct wl_registry;
struct wl_seat;
struct wl_surface;

namespace app::wayland {

class Seat {
 public:
  Seat() = default;
  Seat(const Seat&) = delete;
  Seat& operator=(const Seat&) = delete;
  ~Seat() { Release(); }

  // Binds seat global `name`, where no seat is taken yet.
  void Bind(wl_registry* registry, std::uint32_t name, std::uint32_t version);
  // Global `name` removed: false where it was not the seat's.
  bool Remove(std::uint32_t name);
  // Gives up the devices and the seat.
  void Release();

  KeyboardInput& Keys() { return keys_; }
  PointerInput& Pointer() { return pointer_; }
  void SetHandlers(SurfaceEvents* handlers);

 private:
  struct Callbacks;

  wl_seat* seat_ = nullptr;
  std::uint32_t version_ = 0;
  std::uint32_t name_ = 0;  // the seat's global
  KeyboardInput keys_;
  PointerInput pointer_{keys_};
};

}  // namespace app::wayland
