// The display surface's user coordinate scale, in which pointer positions
// reach the viewer.
//
// The origin is the inner top-left corner of the surface; the inner width
// (639 px) measures ScaleWidth units and the inner height (764 px) ScaleHeight
// units, x growing right and y down.
//
// Invariants:
//  1. A client pixel (cx, cy) maps to ((cx - 2) * ScaleWidth / 639,
//     (cy - 2) * ScaleHeight / 764), formed in double precision and rounded
//     once to single precision.
//  2. The whole client area belongs to the surface, so pixels over its 2 px
//     edge give negative coordinates; nothing is clamped.
//  3. On a desktop of scale s the pointer reports device pixels, s to a
//     client pixel: device pixel (s cx, s cy) maps exactly as client pixel
//     (cx, cy) does at scale 1, and the pixels between fall in between, so
//     the user scale spans the same inner area at every scale.
//  4. ToLogical maps a device pixel to the logical pixel it lies in, by
//     floor division: device pixels left of or above the window (a captured
//     pointer) lie in logical pixels below 0, never in pixel 0.
#pragma once

namespace app {

inline constexpr double ScaleWidth = 14.882754;
inline constexpr double ScaleHeight = 29.84375;

struct SurfacePoint {
  float x = 0;
  float y = 0;
};

// (x, y): the pointer in window pixels, `scale` of them to a client pixel.
SurfacePoint ClientToSurface(int x, int y, int scale = 1);

// A pixel of the client area in logical pixels, as the click rules measure.
struct LogicalPoint {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const LogicalPoint&, const LogicalPoint&) = default;
};

// The logical pixel device pixel (device_x, device_y) lies in, `scale`
// device pixels to a logical one.
LogicalPoint ToLogical(int device_x, int device_y, int scale);

}  // namespace app
