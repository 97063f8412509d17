#include "app/web/page_pixels.h"

#include <algorithm>

namespace app::web {

void CopyAsRgba(const PixelTarget& from, std::uint8_t* rgba, Rect r) {
  const int left = std::max(r.x, 0);
  const int top = std::max(r.y, 0);
  const int right = std::min(r.x + r.w, from.width);
  const int bottom = std::min(r.y + r.h, from.height);
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* in = from.pixels + static_cast<std::ptrdiff_t>(y) * from.pitch + left * 4;
    std::uint8_t* out = rgba + (static_cast<std::ptrdiff_t>(y) * from.width + left) * 4;
    for (int x = left; x < right; ++x, in += 4, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = 0xFF;
    }
  }
}

}  // namespace app::web
