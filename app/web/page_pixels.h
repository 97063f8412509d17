// Between the browser's pixels and the program's: the browser's image data
// is R, G, B, A in memory, where the presentation draws B, G, R, X
// (PixelLayout::Bgrx32).
//
// Invariants:
//  1. CopyAsRgba writes exactly the pixels of device rectangle `r` clipped
//     to the target, each as R, G, B and an opaque alpha of 255, and reads
//     nothing outside it.
//  2. The RGBA image has the target's width and height, rows of 4 x width
//     bytes.
#pragma once

#include <cstdint>

#include "app/desktop/pixel_target.h"
#include "app/desktop/rect.h"

namespace app::web {

void CopyAsRgba(const PixelTarget& from, std::uint8_t* rgba, Rect r);

}  // namespace app::web
