#include "app/sdl/desktop_scale.h"

#include <cmath>

#include "app/sdl/surface_layout.h"

namespace app::sdl {

int ScaleForDpi(double dpi) {
  if (!(dpi > 0) || !std::isfinite(dpi)) return 1;
  // Halves round down: 144 dpi (150 %) stays at 1, where 2 would overflow
  // many such screens; anything above 144 goes to 2.
  const double rounded = std::ceil(dpi / OrdinaryDpi - 0.5);
  return rounded < 1 ? 1 : rounded > 64 ? 64 : static_cast<int>(rounded);
}

int FittingScale(int wanted, int usable_width, int usable_height) {
  for (int s = wanted; s > 1; --s) {
    if (ClientWidth * s <= usable_width && ClientHeight * s <= usable_height) return s;
  }
  return 1;
}

}  // namespace app::sdl
