#include "app/desktop/surface_scale.h"

#include "app/desktop/surface_layout.h"

namespace app {

SurfacePoint ClientToSurface(int x, int y, int scale) {
  // At scale 1 these are the very operations of the unscaled mapping, so
  // every position comes out bit for bit the same.
  const double across =
      static_cast<double>(x - InnerArea.x * scale) * ScaleWidth / (InnerWidth * scale);
  const double down =
      static_cast<double>(y - InnerArea.y * scale) * ScaleHeight / (InnerHeight * scale);
  return {static_cast<float>(across), static_cast<float>(down)};
}

namespace {

// Rounds toward minus infinity, where C++'s division rounds toward zero.
int FloorDiv(int n, int d) {
  const int q = n / d;
  return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

}  // namespace

LogicalPoint ToLogical(int device_x, int device_y, int scale) {
  return {FloorDiv(device_x, scale), FloorDiv(device_y, scale)};
}

}  // namespace app
