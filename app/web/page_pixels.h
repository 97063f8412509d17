// Between the browser's pixels and the program's: the browser's image data
// is R, G, B, A in memory, where the presentation draws B, G, R, X
// (PixelLayout::Bgrx32) and the pictures hold B, G, R (frames/picture.h).
//
// Invariants:
//  1. CopyAsRgba writes exactly the pixels of device rectangle `r` clipped
//     to the target, each as R, G, B and an opaque alpha of 255, and reads
//     nothing outside it.
//  2. The RGBA image has the target's width and height, rows of 4 x width
//     bytes.
//  3. RgbaToBgr writes width B, G, R pixels on each of height rows of
//     `pitch` bytes, from rows of 4 x width bytes, dropping alpha; nothing
//     else.
#pragma once

#include <cstdint>

#include "app/desktop/pixel_target.h"
#include "app/desktop/rect.h"

namespace app::web {

void CopyAsRgba(const PixelTarget& from, std::uint8_t* rgba, Rect r);
void RgbaToBgr(const std::uint8_t* rgba, int width, int height, std::uint8_t* bgr, int pitch);

}  // namespace app::web
