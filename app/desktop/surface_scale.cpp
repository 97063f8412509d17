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

}  // namespace app
