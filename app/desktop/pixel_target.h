// Drawing the display surface into a window system's 32-bit image: the
// surface's edge and face, and the shown picture, each client pixel as a
// scale x scale block of device pixels.
//
// Device pixels are four bytes in the memory order B, G, R, X, the frames'
// own order (frames/picture.h), so a picture row at scale 1 is one copy.
//
// Invariants:
//  1. Nothing is written outside the target: every rectangle is clipped to
//     it first.
//  2. DrawPicture writes exactly the device pixels of `area` scaled, each
//     from the picture pixel it enlarges (nearest neighbour).
//  3. Nothing here depends on a window system.
#pragma once
#include <cstdint>

#include "app/desktop/rect.h"
#include "app/desktop/surface_layout.h"
#include "frames/picture.h"

namespace app {

struct PixelTarget {
  std::uint8_t* pixels = nullptr;
  int width = 0;   // device pixels
  int height = 0;  // device pixels
  int pitch = 0;   // bytes from one row to the next
};

// Fills client rectangle `r`, at `scale`, with `colour`.
void FillClientRect(const PixelTarget& target, Rect r, Rgb colour, int scale);

// Draws the top-left `area.w` x `area.h` pixels of `picture` at client
// position (area.x, area.y), at `scale`.
void DrawPicture(const PixelTarget& target, const frames::Picture& picture, Rect area, int scale);

}  // namespace app
