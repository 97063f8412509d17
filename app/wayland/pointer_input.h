// The seat's pointer over the window's surface: the viewer's arrow shown at
// every entry, moves mapped into the surface's user scale, buttons and the
// left button's clicks and double clicks (SurfaceInput).
//
// Invariants:
//  1. Only the window's own surface counts: libdecor's decorations are
//     surfaces of the window too, with pointer images of libdecor's.
//  2. Over the surface the arrow is set with the entry's serial at the
//     buffer scale, and set again when the scale changes.
//  3. The buttons held are forgotten when the pointer leaves or is
//     released; events reach the handlers only while they are set.
#pragma once

#include <cstdint>

#include "app/desktop/surface_input.h"
#include "app/wayland/keyboard_input.h"

struct wl_pointer;
struct wl_surface;

namespace app::wayland {

class PointerCursor;

class PointerInput {
 public:
  // Moves carry the modifiers as `keys` has them.
  explicit PointerInput(const KeyboardInput& keys) : keys_(keys) {}
  PointerInput(const PointerInput&) = delete;
  PointerInput& operator=(const PointerInput&) = delete;

  bool Has() const { return pointer_ != nullptr; }
  void Take(wl_pointer* pointer);
  // Gives the pointer up: with `release` where the seat's version has it.
  void Release(std::uint32_t seat_version);
  // The window's surface and the arrow shown over it.
  void Serve(wl_surface* surface, PointerCursor* cursor);
  void SetScale(int scale);
  void SetHandlers(SurfaceEvents* handlers) { handlers_ = handlers; }

 private:
  struct Callbacks;
  void At(double x, double y);

  const KeyboardInput& keys_;
  wl_pointer* pointer_ = nullptr;
  wl_surface* surface_ = nullptr;
  PointerCursor* cursor_ = nullptr;
  SurfaceEvents* handlers_ = nullptr;
  int scale_ = 1;
  bool in_ = false;           // the pointer is over our surface (not a decoration)
  std::uint32_t serial_ = 0;  // of the pointer's entry onto the surface
  double x_ = 0;              // logical pixels
  double y_ = 0;
  int buttons_ = 0;
  SurfaceInput input_;
};

}  // namespace app::wayland
