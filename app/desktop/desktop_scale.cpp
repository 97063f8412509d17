/*
 * Turns a density text into a number, the number into a whole scale, and lowers a wanted scale
 * until the window fits.
 */
#include "app/desktop/desktop_scale.h"

#include <charconv>
#include <cmath>

#include "app/desktop/surface_layout.h"

namespace app {

int ScaleForDpi(double dpi) {
  // The negated comparison also catches NaN, which compares false with everything.
  if (!(dpi > 0) || !std::isfinite(dpi)) return 1;
  // Halves round down: 144 dpi (150 %) stays at 1, where 2 would overflow
  // many such screens; anything above 144 goes to 2.
  const double rounded = std::ceil(dpi / OrdinaryDpi - 0.5);
  // Clamped before the cast, as converting a double beyond int's range is undefined.
  return rounded < 1 ? 1 : rounded > 64 ? 64 : static_cast<int>(rounded);
}

double DpiFromResource(std::string_view text) {
  // from_chars does not skip leading blanks itself; text after the number is ignored, so "96 "
  // gives 96.
  const auto start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return 0;
  double dpi = 0;
  const char* end = text.data() + text.size();
  if (std::from_chars(text.data() + start, end, dpi).ec != std::errc()) return 0;
  return dpi;
}

int FittingScale(int wanted, int usable_width, int usable_height, int frame_width,
                 int frame_height) {
  // Counting down makes the first fit the largest; a `wanted` of 1 or less skips the loop.
  for (int s = wanted; s > 1; --s) {
    if (ClientWidth * s + frame_width <= usable_width &&
        ClientHeight * s + frame_height <= usable_height) {
      return s;
    }
  }
  return 1;
}

}  // namespace app
