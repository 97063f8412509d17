/*
 * Turns a client-area pixel into surface units: subtracts the inner area's corner, then scales
 * each axis in double, so fractions survive the division.
 */
#include "app/sdl/surface_scale.h"

#include "app/sdl/surface_layout.h"

namespace app::sdl {

SurfacePoint ClientToSurface(int client_x, int client_y) {
  const double across = static_cast<double>(client_x - InnerArea.x) * ScaleWidth / InnerWidth;
  const double down = static_cast<double>(client_y - InnerArea.y) * ScaleHeight / InnerHeight;
  return {static_cast<float>(across), static_cast<float>(down)};
}

}  // namespace app::sdl
