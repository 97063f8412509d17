#include "app/desktop/pixel_target.h"

#include <algorithm>
#include <cstring>

namespace app {
namespace {

// `r` in device pixels, clipped to the target.
Rect DeviceRect(const PixelTarget& target, Rect r, int scale) {
  return ClippedTo(Scaled(r, scale), target.width, target.height);
}

std::uint8_t* At(const PixelTarget& target, int x, int y) {
  return target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch +
         static_cast<std::ptrdiff_t>(x) * frames::BytesPerPixel;
}

}  // namespace

void FillClientRect(const PixelTarget& target, Rect r, Rgb colour, int scale) {
  const Rect d = DeviceRect(target, r, scale);
  const std::uint32_t pixel = 0xFF000000u | static_cast<std::uint32_t>(colour.r) << 16 |
                              static_cast<std::uint32_t>(colour.g) << 8 | colour.b;
  for (int y = d.y; y < d.y + d.h; ++y) {
    std::uint8_t* row = At(target, d.x, y);
    for (int x = 0; x < d.w; ++x) std::memcpy(row + x * frames::BytesPerPixel, &pixel, 4);
  }
}

void DrawPicture(const PixelTarget& target, const frames::Picture& picture, Rect area, int scale) {
  const Rect d = DeviceRect(target, area, scale);
  const int left = area.x * scale;
  const int top = area.y * scale;
  const auto bytes = static_cast<std::size_t>(d.w) * frames::BytesPerPixel;
  for (int y = d.y; y < d.y + d.h; ++y) {
    std::uint8_t* row = At(target, d.x, y);
    // The rows of one block are alike: the first is made, the others copied.
    if ((y - top) % scale != 0 && y > d.y) {
      std::memcpy(row, row - target.pitch, bytes);
      continue;
    }
    const std::uint8_t* source =
        picture.pixels + static_cast<std::ptrdiff_t>((y - top) / scale) * picture.pitch;
    if (scale == 1) {
      std::memcpy(row, source + static_cast<std::ptrdiff_t>(d.x - left) * frames::BytesPerPixel,
                  bytes);
      continue;
    }
    // Each picture pixel repeated `scale` times across, counted without a
    // division per pixel.
    int from = (d.x - left) / scale;
    int phase = (d.x - left) % scale;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, source + from * frames::BytesPerPixel, sizeof pixel);
    for (int x = 0; x < d.w; ++x) {
      std::memcpy(row + x * frames::BytesPerPixel, &pixel, sizeof pixel);
      if (++phase == scale && x + 1 < d.w) {
        phase = 0;
        ++from;
        std::memcpy(&pixel, source + from * frames::BytesPerPixel, sizeof pixel);
      }
    }
  }
}

}  // namespace app
