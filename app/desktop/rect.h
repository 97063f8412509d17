// A rectangle of pixels, and what the desktops do with rectangles besides
// drawing them: scale them to device pixels, join them, cut them to an area
// and ask whether one lies inside another.
//
// Invariants:
//  1. A rectangle with no width or no height is empty, wherever it lies.
//  2. Nothing here depends on a window system or on the window's layout.
#pragma once

#include <algorithm>

namespace app {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// `r` on a window that gives each client pixel an s x s block of device
// pixels.
constexpr Rect Scaled(Rect r, int s) {
  return {r.x * s, r.y * s, r.w * s, r.h * s};
}

// The smallest rectangle holding both; an empty one adds nothing.
constexpr Rect Union(Rect a, Rect b) {
  if (a.w == 0 || a.h == 0) return b;
  if (b.w == 0 || b.h == 0) return a;
  const int x = std::min(a.x, b.x);
  const int y = std::min(a.y, b.y);
  return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// `r` cut to the area from (0, 0) to (`width`, `height`); empty where
// nothing of it lies inside.
constexpr Rect ClippedTo(Rect r, int width, int height) {
  const int x = std::max(r.x, 0);
  const int y = std::max(r.y, 0);
  return {x, y, std::max(std::min(r.x + r.w, width) - x, 0),
          std::max(std::min(r.y + r.h, height) - y, 0)};
}

// Whether `inner` lies wholly inside `outer`; an empty one lies anywhere.
constexpr bool Contains(Rect outer, Rect inner) {
  return inner.w <= 0 || inner.h <= 0 ||
         (inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
          inner.y + inner.h <= outer.y + outer.h);
}

}  // namespace app
