/*
 * Draws a small arrow from a character map into a shared-memory buffer and sets its surface as the
 * pointer's image. The drawing is kept: while the scale stays the same, a further call only sets
 * the cursor again.
 */
#include "app/wayland/pointer_cursor.h"

#include <wayland-client.h>

#include <array>
#include <string_view>

#include "app/desktop/pixel_target.h"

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
// Must equal the length of every row in the map, as the drawing loop indexes each row up to it.
constexpr int ArrowWidth = 12;
constexpr int ArrowHeight = static_cast<int>(Arrow.size());
constexpr Rgb Black{0, 0, 0};
constexpr Rgb White{255, 255, 255};

}  // namespace

PointerCursor::PointerCursor(wl_compositor* compositor, wl_shm* shm, Desktop& ending)
    : surface_(wl_compositor_create_surface(compositor)),
      buffers_(shm, ending, ShmFormat::Argb8888) {}

PointerCursor::~PointerCursor() {
  wl_surface_destroy(surface_);
}

void PointerCursor::ShowFor(wl_pointer* pointer, std::uint32_t serial, int scale) {
  // The drawn scale starts at 0, so the first call with a real scale draws.
  if (scale != drawn_scale_) {
    // Another scale is another size, so the buffer is a new one and its
    // memory starts clear: only the arrow's opaque pixels are drawn.
    ShmBuffer* buffer = buffers_.Acquire(ArrowWidth * scale, ArrowHeight * scale);
    for (int y = 0; y < ArrowHeight; ++y) {
      for (int x = 0; x < ArrowWidth; ++x) {
        const char c = Arrow[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        if (c != ' ') {
          FillClientRect(buffer->Target(), {x, y, 1, 1}, c == '#' ? Black : White, scale);
        }
      }
    }
    // At scale 2 the buffer is 24 by 38 pixels and the arrow still covers 12 by 19 logical ones.
    // Scale, buffer and damage take effect together at the commit.
    wl_surface_set_buffer_scale(surface_, scale);
    wl_surface_attach(surface_, buffer->buffer, 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, buffer->width, buffer->height);
    wl_surface_commit(surface_);
    // Marks the buffer as in use by the compositor, so it isn't taken for drawing meanwhile.
    buffer->held = true;
    drawn_scale_ = scale;
  }
  // Runs at every call, even when nothing was drawn, because each entry needs the image set with
  // its own serial. The hot spot 0, 0 is the arrow's tip.
  wl_pointer_set_cursor(pointer, serial, surface_, 0, 0);
}

}  // namespace app::wayland
