// Drawing the window's surface into a free shared-memory buffer: the whole
// surface where it is drawn anew (the edge, the picture, and face beyond
// the surface in a maximized window), else only what the presentation
// changes, after bringing the buffer up to the one on the screen.
//
// Invariants:
//  1. A buffer the compositor holds is never drawn into (ShmBuffers hands
//     out free ones only).
//  2. The damage is the whole buffer where drawn anew, else the device
//     rectangle the presentation changed, within the buffer.
//  3. Every other buffer of the pool learns it may now differ there.
#pragma once

#include "app/desktop/presentation.h"
#include "app/desktop/rect.h"
#include "app/wayland/shm_buffers.h"
#include "app/wayland/toplevel.h"

namespace app::wayland {

struct DrawnBuffer {
  ShmBuffer* buffer = nullptr;  // null where every buffer is held
  Rect damage{};
};

// Draws `shown` into a buffer of `window` logical pixels at `scale`, given
// `front`, the buffer on the screen (null: drawn anew).
DrawnBuffer DrawSurface(Presentation& shown, ShmBuffers& buffers, const ShmBuffer* front,
                        WindowSize window, int scale);

}  // namespace app::wayland
