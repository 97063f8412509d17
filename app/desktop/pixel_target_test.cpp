#include "app/desktop/pixel_target.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace app {
namespace {

constexpr std::uint32_t Unwritten = 0xDEADBEEF;

// A small target with a margin of untouched pixels around it in memory, so
// that a write outside it shows.
struct Canvas {
  Canvas(int w, int h) : width(w), height(h), memory((w + 2) * (h + 2), Unwritten) {}
  PixelTarget Target() {
    return {reinterpret_cast<std::uint8_t*>(&memory[(width + 2) + 1]), width, height,
            (width + 2) * 4};
  }
  std::uint32_t At(int x, int y) const { return memory[(y + 1) * (width + 2) + x + 1]; }
  int width;
  int height;
  std::vector<std::uint32_t> memory;
};

// A picture whose pixel (x, y) holds x + 16 y.
struct Numbered {
  Numbered(int w, int h) : pixels(w * h) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) pixels[y * w + x] = static_cast<std::uint32_t>(x + 16 * y);
    }
    picture = {reinterpret_cast<const std::uint8_t*>(pixels.data()), w, h, w * 4};
  }
  std::vector<std::uint32_t> pixels;
  frames::Picture picture;
};

TEST(PixelTargetTest, FillPaintsScaledBlocksInsideTheTargetOnly) {
  Canvas canvas(8, 6);
  FillClientRect(canvas.Target(), {1, 1, 5, 5}, {0x12, 0x34, 0x56}, 2);  // reaches past the edge
  for (int y = -1; y <= 6; ++y) {
    for (int x = -1; x <= 8; ++x) {
      const bool inside = x >= 0 && x < 8 && y >= 0 && y < 6;
      const bool filled = x >= 2 && y >= 2 && inside;
      EXPECT_EQ(canvas.At(x, y), filled ? 0xFF123456u : Unwritten) << x << "," << y;
    }
  }
}

TEST(PixelTargetTest, PictureGoesToItsPlaceAtEachScale) {
  for (const int scale : {1, 2, 3}) {
    Numbered source(4, 3);
    Canvas canvas(7 * scale, 6 * scale);
    const Rect area{2, 1, 3, 2};  // the picture's top-left 3 x 2 at client (2, 1)
    DrawPicture(canvas.Target(), source.picture, area, scale);
    for (int y = 0; y < canvas.height; ++y) {
      for (int x = 0; x < canvas.width; ++x) {
        const int cx = x / scale;
        const int cy = y / scale;
        const bool drawn = cx >= 2 && cx < 5 && cy >= 1 && cy < 3;
        const std::uint32_t expected =
            drawn ? static_cast<std::uint32_t>((cx - 2) + 16 * (cy - 1)) : Unwritten;
        EXPECT_EQ(canvas.At(x, y), expected) << "scale " << scale << " at " << x << "," << y;
      }
    }
  }
}

TEST(PixelTargetTest, PictureIsClippedAtTheTargetsEdge) {
  Numbered source(4, 4);
  Canvas canvas(5, 5);
  DrawPicture(canvas.Target(), source.picture, {3, 3, 4, 4}, 1);
  EXPECT_EQ(canvas.At(3, 3), 0u);
  EXPECT_EQ(canvas.At(4, 4), 17u);
  EXPECT_EQ(canvas.At(2, 2), Unwritten);
  EXPECT_EQ(canvas.memory.back(), Unwritten);  // nothing beyond the last row
}

TEST(PixelTargetTest, BlocksCutByTheTargetsEdgeKeepTheirPixels) {
  // The target begins and ends in the middle of blocks: its first column
  // and row are the second of a block, its last the first of one.
  Numbered source(4, 4);
  Canvas canvas(6, 4);
  DrawPicture(canvas.Target(), source.picture, {-1, 0, 4, 3}, 2);  // client column -1 is off it
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      const std::uint32_t expected = static_cast<std::uint32_t>((x + 2) / 2 + 16 * (y / 2));
      EXPECT_EQ(canvas.At(x, y), expected) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace app
