#include "app/wayland/pointer_cursor.h"

#include <wayland-client.h>

#include <array>
#include <cstring>
#include <string_view>

namespace app::wayland {
namespace {

// The arrow, tip at the top left: '#' black, '.' white, ' ' clear.
constexpr std::array<std::string_view, 19> Arrow{
    ".           ",  //
    "..          ",  //
    ".#.         ",  //
    ".##.        ",  //
    ".###.       ",  //
    ".####.      ",  //
    ".#####.     ",  //
    ".######.    ",  //
    ".#######.   ",  //
    ".########.  ",  //
    ".#########. ",  //
    ".######.....",  //
    ".###.##.    ",  //
    ".##. .##.   ",  //
    ".#.  .##.   ",  //
    "..    .##.  ",  //
    ".     .##.  ",  //
    "       .##. ",  //
    "        ..  ",  //
};
constexpr int ArrowWidth = 12;
constexpr int ArrowHeight = static_cast<int>(Arrow.size());

// Premultiplied ARGB8888, as memory holds it (B, G, R, A).
std::uint32_t PixelOf(char c) {
  switch (c) {
    case '#':
      return 0xFF000000u;
    case '.':
      return 0xFFFFFFFFu;
    default:
      return 0;
  }
}

}  // namespace

PointerCursor::PointerCursor(wl_compositor* compositor, wl_shm* shm)
    : surface_(wl_compositor_create_surface(compositor)), buffers_(shm, PixelAlpha::Used) {}

PointerCursor::~PointerCursor() {
  wl_surface_destroy(surface_);
}

void PointerCursor::ShowFor(wl_pointer* pointer, std::uint32_t serial, int scale) {
  if (scale != drawn_scale_) {
    ShmBuffer* buffer = buffers_.Acquire(ArrowWidth * scale, ArrowHeight * scale, true);
    for (int y = 0; y < buffer->height; ++y) {
      for (int x = 0; x < buffer->width; ++x) {
        const std::uint32_t pixel = PixelOf(
            Arrow[static_cast<std::size_t>(y / scale)][static_cast<std::size_t>(x / scale)]);
        std::memcpy(buffer->pixels + (static_cast<std::size_t>(y) * buffer->width + x) * 4, &pixel,
                    4);
      }
    }
    wl_surface_set_buffer_scale(surface_, scale);
    wl_surface_attach(surface_, buffer->buffer, 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, buffer->width, buffer->height);
    wl_surface_commit(surface_);
    buffer->held = true;
    drawn_scale_ = scale;
  }
  wl_pointer_set_cursor(pointer, serial, surface_, 0, 0);
}

}  // namespace app::wayland
