// The window's pixels in memory the compositor shares: a small pool of
// wl_shm buffers, each in a memory file of its own, in one of three formats
// (ShmFormat); a buffer of another size (another scale, a maximized window)
// or format replaces the whole pool.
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
//  1. Every buffer of the pool has the size the last Acquire asked for and
//     the format last set; asking for another drops the others first.
//  2. At most MaxBuffers exist; Acquire returns null when all of them are
//     held.
//  3. A buffer's `stale` is the device rectangle in which it may differ from
//     the buffer last committed (the parts drawn since into others); `fresh`
//     means it holds nothing drawn yet.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/desktop/desktop.h"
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
  int stride = 0;  // bytes from one row to the next
  PixelLayout layout = PixelLayout::Bgrx32;

  PixelTarget Target() const { return {pixels, width, height, stride, layout}; }
};

// The buffers' wl_shm format, each named by its memory order:
//  - Xrgb8888: B, G, R and a padding byte; every compositor takes it;
//  - Argb8888: B, G, R and the pixel's opacity, the colours premultiplied
//    by it (the pointer's arrow);
//  - Rgb888: B, G, R, the frames' own three bytes, where the compositor
//    offers it (wl_shm names formats by a 24-bit little-endian word, read
//    from the top: R, G, B; its BGR888 is R, G, B in memory).
enum class ShmFormat { Xrgb8888, Argb8888, Rgb888 };

// The wl_shm format code of `format`.
std::uint32_t WaylandCode(ShmFormat format);

class ShmBuffers {
 public:
  static constexpr int MaxBuffers = 2;

  // Memory for a buffer that cannot be had ends the process through
  // `ending`'s Fatal, the desktop's one form of a fatal end.
  ShmBuffers(wl_shm* shm, Desktop& ending, ShmFormat format = ShmFormat::Xrgb8888)
      : shm_(shm), ending_(ending), format_(format) {}
  ShmBuffers(const ShmBuffers&) = delete;
  ShmBuffers& operator=(const ShmBuffers&) = delete;
  ~ShmBuffers() { Drop(); }

  // A free buffer of `width` x `height` device pixels, a new one where none
  // is free, or null where MaxBuffers are all held. Fatal where memory for
  // a new one cannot be had.
  ShmBuffer* Acquire(int width, int height);
  // Makes buffers of `format` from now on.
  void SetFormat(ShmFormat format);
  ShmFormat Format() const { return format_; }
  int Count() const { return static_cast<int>(buffers_.size()); }
  // Every buffer but `drawn` may now differ from it in `r`.
  void Drawn(const ShmBuffer* drawn, Rect r);
  // Gives every buffer back.
  void Drop();

 private:
  // Ends the process through `ending_` (Fatal never returns).
  void NoMemory(const char* step);

  wl_shm* shm_;
  Desktop& ending_;
  ShmFormat format_;
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

}  // namespace app::wayland
