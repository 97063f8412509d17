#include "app/wayland/surface_drawing.h"

#include <cstring>

#include "app/desktop/surface_layout.h"

namespace app::wayland {
namespace {

// Copies device rectangle `r` of one buffer into another of the same size
// and format.
void CopyRect(const ShmBuffer& from, ShmBuffer& to, Rect r) {
  const auto bytes = static_cast<std::size_t>(BytesPerPixel(from.layout));
  for (int y = r.y; y < r.y + r.h; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(from.stride) +
                           static_cast<std::size_t>(r.x) * bytes;
    std::memcpy(to.pixels + at, from.pixels + at, static_cast<std::size_t>(r.w) * bytes);
  }
}

}  // namespace

DrawnBuffer DrawSurface(Presentation& shown, ShmBuffers& buffers, const ShmBuffer* front,
                        WindowSize window, int scale) {
  const int width = window.width * scale;
  const int height = window.height * scale;
  ShmBuffer* buffer = buffers.Acquire(width, height);
  if (buffer == nullptr) return {};
  const PixelTarget target = buffer->Target();
  const Rect whole{0, 0, width, height};
  const bool has_picture = shown.Assigned().pixels != nullptr;
  const bool anew = front == nullptr;
  if (anew) {
    shown.DrawSurface(target, scale);
    // A window larger than the surface (maximized) is face beyond it.
    const ExposedArea beyond = Presentation::Exposed(whole, scale);
    for (int i = 0; i < beyond.beyond_count; ++i) {
      FillClientRect(target, beyond.beyond[static_cast<std::size_t>(i)], Face, 1);
    }
  } else if (buffer != front) {
    // Bring the buffer up to the one on the screen where the presentation
    // will not draw over it anyway (pictures of one size change nothing
    // else, so then nothing is copied).
    if (buffer->fresh) buffer->stale = whole;
    const Rect drawn =
        Scaled(ShownPictureArea(shown.Assigned().width, shown.Assigned().height), scale);
    if (!has_picture || !Contains(drawn, buffer->stale)) {
      CopyRect(*front, *buffer, ClippedTo(buffer->stale, width, height));
    }
  }
  buffer->fresh = false;
  buffer->stale = {};
  Rect damage = whole;
  if (has_picture) {
    const Rect changed =
        ClippedTo(shown.Present(target, scale, Presentation::Clock::now()), width, height);
    if (!anew) damage = changed;
  } else {
    shown.WholeSent();
  }
  buffers.Drawn(buffer, damage);
  return {buffer, damage};
}

}  // namespace app::wayland
