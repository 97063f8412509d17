// Drawing the display surface into a window system's image: the surface's
// edge and face, and the shown picture, each client pixel as a scale x scale
// block of device pixels.
//
// The pictures hold three bytes a pixel, B, G, R (frames/picture.h). A
// target takes them in one of two layouts, whichever its window system
// shows without further work:
//  - Bgrx32: four bytes B, G, R, X (X written as 0xFF), a 32-bit
//    little-endian 0xXXRRGGBB word: X11's usual 24-bit visual, wl_shm's
//    XRGB8888 and ARGB8888. Each picture pixel is widened on the way.
//  - Bgr24: the pictures' own three bytes (a 24-bit Windows DIB, wl_shm's
//    RGB888), so a picture row at scale 1 is one copy.
//
// Invariants:
//  1. Nothing is written outside the target: every rectangle is clipped to
//     it first.
//  2. DrawPicture writes exactly the device pixels of `area` scaled, each
//     from the picture pixel it enlarges (nearest neighbour), and reads no
//     picture byte outside the pixels it enlarges.
//  3. Nothing here depends on a window system.
#pragma once
#include <cstdint>

#include "app/desktop/rect.h"
#include "app/desktop/surface_layout.h"
#include "frames/picture.h"

namespace app {

enum class PixelLayout { Bgrx32, Bgr24 };

constexpr int BytesPerPixel(PixelLayout layout) {
  return layout == PixelLayout::Bgrx32 ? 4 : 3;
}

struct PixelTarget {
  std::uint8_t* pixels = nullptr;
  int width = 0;   // device pixels
  int height = 0;  // device pixels
  int pitch = 0;   // bytes from one row to the next
  PixelLayout layout = PixelLayout::Bgrx32;
};

// Fills client rectangle `r`, at `scale`, with `colour`.
void FillClientRect(const PixelTarget& target, Rect r, Rgb colour, int scale);

// Draws the top-left `area.w` x `area.h` pixels of `picture` at client
// position (area.x, area.y), at `scale`.
void DrawPicture(const PixelTarget& target, const frames::Picture& picture, Rect area, int scale);

}  // namespace app
