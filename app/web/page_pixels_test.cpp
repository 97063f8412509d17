#include "app/web/page_pixels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace app::web {
namespace {

// A 3 x 2 drawing, every pixel B, G, R, X distinct, copied in part: the
// rectangle's pixels arrive as R, G, B, 255 and nothing else is written,
// also where the rectangle reaches beyond the drawing.
TEST(PagePixelsTest, CopiesTheRectangleAsTheCanvasTakesIt) {
  constexpr int Width = 3;
  constexpr int Height = 2;
  constexpr int Pitch = 16;  // rows padded beyond 12 bytes
  std::array<std::uint8_t, Pitch * Height> drawn{};
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      std::uint8_t* p = &drawn[static_cast<std::size_t>(y * Pitch + x * 4)];
      const int n = 10 * (y * Width + x);
      p[0] = static_cast<std::uint8_t>(n + 1);  // B
      p[1] = static_cast<std::uint8_t>(n + 2);  // G
      p[2] = static_cast<std::uint8_t>(n + 3);  // R
      p[3] = 0x55;                              // X, not alpha
    }
  }
  const PixelTarget target{drawn.data(), Width, Height, Pitch, PixelLayout::Bgrx32};
  std::vector<std::uint8_t> rgba(Width * Height * 4, 0xEE);
  CopyAsRgba(target, rgba.data(), {1, -5, 9, 6});  // columns 1 and 2, row 0
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
      const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * Width + x) * 4)];
      const int n = 10 * (y * Width + x);
      if (y == 0 && x >= 1) {
        EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}),
                  (std::array<int, 4>{n + 3, n + 2, n + 1, 255}));
      } else {
        EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}),
                  (std::array<int, 4>{0xEE, 0xEE, 0xEE, 0xEE}));
      }
    }
  }
}

}  // namespace
}  // namespace app::web
