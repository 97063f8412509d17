// The arrow the pointer shows over the window's surface.
//
// A compositor shows no pointer image over a client's surface until the
// client sets one (Weston shows none at all, others keep whatever image
// came last, such as a resize arrow from the decorations): the pointer that
// sets the animation's pace would be lost from sight. So at every entry the
// window sets this arrow, drawn here, black edged in white, with its tip as
// the hot spot. It is the viewer's own: loading a cursor theme would cost
// more memory than the rest of the pointer's handling together.
//
// Invariants:
//  1. ShowFor sets the arrow with the entry's serial, as the protocol asks,
//     drawn at `scale` (each arrow pixel an s x s block, the surface's
//     buffer scale s), so it is as crisp and as large as the window's own
//     pixels.
//  2. The arrow's buffer is drawn once per scale and never drawn into again
//     while the compositor shows it.
#pragma once

#include <cstdint>

#include "app/wayland/shm_buffers.h"

struct wl_compositor;
struct wl_pointer;
struct wl_surface;

namespace app::wayland {

class PointerCursor {
 public:
  // Memory for the arrow that cannot be had is fatal through `ending`.
  PointerCursor(wl_compositor* compositor, wl_shm* shm, Desktop& ending);
  PointerCursor(const PointerCursor&) = delete;
  PointerCursor& operator=(const PointerCursor&) = delete;
  ~PointerCursor();

  // The arrow for `pointer`, which entered the window's surface with
  // `serial`, at buffer scale `scale`.
  void ShowFor(wl_pointer* pointer, std::uint32_t serial, int scale);

 private:
  wl_surface* surface_;
  ShmBuffers buffers_;
  int drawn_scale_ = 0;  // the scale the arrow's buffer is drawn at; 0: none
};

}  // namespace app::wayland
