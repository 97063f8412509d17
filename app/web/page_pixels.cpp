/*
 * Converts a clipped rectangle of a four-byte drawing into the same place of a tightly packed RGBA
 * image.
 */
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
    // The drawing's rows step by pitch, the output's by 4 x width: at width 3 and pitch 16, row 1
    // is read from byte 16 and written at byte 12.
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

}  // namespace app::web
