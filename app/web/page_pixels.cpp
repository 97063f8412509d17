#include "app/web/page_pixels.h"

#include <algorithm>
#include <cstring>

namespace app::web {

void CopyAsRgba(const PixelTarget& from, std::uint8_t* rgba, Rect r) {
  const int left = std::max(r.x, 0);
  const int top = std::max(r.y, 0);
  const int right = std::min(r.x + r.w, from.width);
  const int bottom = std::min(r.y + r.h, from.height);
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* in = from.pixels + static_cast<std::ptrdiff_t>(y) * from.pitch + left * 4;
    std::uint8_t* out = rgba + (static_cast<std::ptrdiff_t>(y) * from.width + left) * 4;
    // A word at a time: little-endian 0xXXRRGGBB becomes 0xFFBBGGRR.
    for (int x = left; x < right; ++x, in += 4, out += 4) {
      std::uint32_t word;
      std::memcpy(&word, in, 4);
      word = ((word >> 16) & 0xFFu) | (word & 0xFF00u) | ((word & 0xFFu) << 16) | 0xFF000000u;
      std::memcpy(out, &word, 4);
    }
  }
}

void RgbaToBgr(const std::uint8_t* rgba, int width, int height, std::uint8_t* bgr, int pitch) {
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = rgba + static_cast<std::ptrdiff_t>(y) * width * 4;
    std::uint8_t* out = bgr + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
}

}  // namespace app::web
