// The window's pixels in memory the compositor shares: a small pool of
// wl_shm buffers in XRGB8888 (bytes B, G, R, X, the frames' own order) or,
// for the pointer's arrow, ARGB8888, each in a memory file of its own; a
// buffer of another size (another scale, a maximized window) replaces the
// whole pool.
//
// A buffer the compositor holds (attached and committed, not yet released)
// is never drawn into: Acquire hands out only free ones, making a new one
// only where none is free and the pool has room, and
// wl_buffer.release frees them again. Most compositors copy a shared-memory
// buffer at their next repaint and release it before asking for the next
// frame, so one buffer usually serves; the second is made only for one that
// keeps it longer.
//
// Invariants:
//  1. Every buffer of the pool has the size the last Acquire asked for;
//     asking for another size drops the others first.
//  2. At most MaxBuffers exist; Acquire returns null when all of them are
//     held.
//  3. A buffer's `stale` is the device rectangle in which it may differ from
//     the buffer last committed (the parts drawn since into others); `fresh`
//     means it holds nothing drawn yet.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/desktop/pixel_target.h"
#include "app/desktop/surface_layout.h"

struct wl_buffer;
struct wl_shm;

namespace app::wayland {

struct ShmBuffer {
  wl_buffer* buffer = nullptr;
  std::uint8_t* pixels = nullptr;
  int width = 0;  // device pixels
  int height = 0;
  bool held = false;  // by the compositor, between commit and release
  bool fresh = true;  // nothing drawn in it yet
  Rect stale{};

  PixelTarget Target() const { return {pixels, width, height, width * 4}; }
};

// How the fourth byte of each pixel counts: padding (XRGB8888), or the
// pixel's opacity, the colours premultiplied by it (ARGB8888).
enum class PixelAlpha { Ignored, Used };

class ShmBuffers {
 public:
  static constexpr int MaxBuffers = 2;

  explicit ShmBuffers(wl_shm* shm, PixelAlpha alpha = PixelAlpha::Ignored)
      : shm_(shm), alpha_(alpha) {}
  ShmBuffers(const ShmBuffers&) = delete;
  ShmBuffers& operator=(const ShmBuffers&) = delete;
  ~ShmBuffers() { Drop(); }

  // A free buffer of `width` x `height` device pixels, a new one where none
  // is free, or null where MaxBuffers are all held. Ends the process with
  // one line where memory for a new one cannot be had.
  ShmBuffer* Acquire(int width, int height);
  int Count() const { return static_cast<int>(buffers_.size()); }
  // Every buffer but `drawn` may now differ from it in `r`.
  void Drawn(const ShmBuffer* drawn, Rect r);
  // Gives every buffer back.
  void Drop();

 private:
  wl_shm* shm_;
  PixelAlpha alpha_;
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

}  // namespace app::wayland
