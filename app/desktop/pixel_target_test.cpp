#include "app/desktop/pixel_target.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace app {
namespace {

constexpr std::uint8_t Unwritten = 0xA5;

// A device pixel as the test reads it back: B, G, R and, in a 32-bit
// layout, the fourth byte; -1 for the bytes of an unwritten pixel.
struct Pixel {
  int b = -1, g = -1, r = -1, x = -1;
  friend bool operator==(const Pixel&, const Pixel&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(b " << p.b << " g " << p.g << " r " << p.r << " x " << p.x << ")";
  }
};

// A small target in either layout with a margin of untouched bytes around
// it in memory, and one spare byte at the end of each row (a pitch wider
// than the pixels, as a Windows DIB rounds it), so that a write outside it
// shows.
struct Canvas {
  Canvas(PixelLayout layout, int w, int h)
      : layout(layout),
        width(w),
        height(h),
        pitch((w + 2) * BytesPerPixel(layout) + 1),
        memory(static_cast<std::size_t>(pitch) * (h + 2), Unwritten) {}
  PixelTarget Target() { return {Start(), width, height, pitch, layout}; }
  std::uint8_t* Start() { return &memory[static_cast<std::size_t>(pitch + BytesPerPixel(layout))]; }
  // Pixel (x, y) of the target, -1 to width/height reaching into the margin.
  Pixel At(int x, int y) {
    const std::uint8_t* p = Start() + y * pitch + x * BytesPerPixel(layout);
    const bool four = layout == PixelLayout::Bgrx32;
    const bool untouched =
        p[0] == Unwritten && p[1] == Unwritten && p[2] == Unwritten && (!four || p[3] == Unwritten);
    if (untouched) return {};
    return {p[0], p[1], p[2], four ? p[3] : -1};
  }
  // Whether every spare byte at the rows' ends is untouched.
  bool SpareUntouched() const {
    for (int y = 0; y < height + 2; ++y) {
      if (memory[static_cast<std::size_t>((y + 1) * pitch - 1)] != Unwritten) return false;
    }
    return true;
  }
  PixelLayout layout;
  int width;
  int height;
  int pitch;
  std::vector<std::uint8_t> memory;
};

// The device pixel that picture colour (b, g, r) becomes in `layout`.
Pixel Device(PixelLayout layout, int b, int g, int r) {
  return {b, g, r, layout == PixelLayout::Bgrx32 ? 0xFF : -1};
}

// A three-byte picture whose pixel (x, y) has blue x, green 16 + y and red
// 100 + x + 8 y: every pixel and every channel told apart. Its memory ends
// with the last pixel, so a read past it is seen by the address sanitizer.
struct Numbered {
  Numbered(int w, int h) : bytes(static_cast<std::size_t>(w * h * 3)) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p = &bytes[static_cast<std::size_t>((y * w + x) * 3)];
        p[0] = static_cast<std::uint8_t>(x);
        p[1] = static_cast<std::uint8_t>(16 + y);
        p[2] = static_cast<std::uint8_t>(100 + x + 8 * y);
      }
    }
    picture = {bytes.data(), w, h, w * 3};
  }
  static Pixel Expected(PixelLayout layout, int x, int y) {
    return Device(layout, x, 16 + y, 100 + x + 8 * y);
  }
  std::vector<std::uint8_t> bytes;
  frames::Picture picture;
};

class PixelTargetTest : public testing::TestWithParam<PixelLayout> {};

std::string LayoutName(const testing::TestParamInfo<PixelLayout>& info) {
  return info.param == PixelLayout::Bgrx32 ? "Bgrx32" : "Bgr24";
}

INSTANTIATE_TEST_SUITE_P(Layouts, PixelTargetTest,
                         testing::Values(PixelLayout::Bgrx32, PixelLayout::Bgr24), LayoutName);

TEST_P(PixelTargetTest, FillPaintsScaledBlocksInsideTheTargetOnly) {
  Canvas canvas(GetParam(), 8, 6);
  FillClientRect(canvas.Target(), {1, 1, 5, 5}, {0x12, 0x34, 0x56}, 2);  // reaches past the edge
  for (int y = -1; y <= 6; ++y) {
    for (int x = -1; x <= 8; ++x) {
      const bool inside = x >= 0 && x < 8 && y >= 0 && y < 6;
      const bool filled = x >= 2 && y >= 2 && inside;
      EXPECT_EQ(canvas.At(x, y), filled ? Device(GetParam(), 0x56, 0x34, 0x12) : Pixel{})
          << x << "," << y;
    }
  }
  EXPECT_TRUE(canvas.SpareUntouched());
}

TEST_P(PixelTargetTest, PictureGoesToItsPlaceAtEachScale) {
  for (const int scale : {1, 2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    Numbered source(4, 3);
    Canvas canvas(GetParam(), 7 * scale, 6 * scale);
    const Rect area{2, 1, 3, 2};  // the picture's top-left 3 x 2 at client (2, 1)
    DrawPicture(canvas.Target(), source.picture, area, scale);
    for (int y = -1; y <= canvas.height; ++y) {
      for (int x = -1; x <= canvas.width; ++x) {
        const int cx = x < 0 ? -1 : x / scale;
        const int cy = y < 0 ? -1 : y / scale;
        const bool drawn =
            cx >= 2 && cx < 5 && cy >= 1 && cy < 3 && x < canvas.width && y < canvas.height;
        EXPECT_EQ(canvas.At(x, y), drawn ? Numbered::Expected(GetParam(), cx - 2, cy - 1) : Pixel{})
            << x << "," << y;
      }
    }
    EXPECT_TRUE(canvas.SpareUntouched());
  }
}

TEST_P(PixelTargetTest, WholeRowsOfTheWholePictureAtScaleOne) {
  // Rows long enough to be widened several pixels at a time, with a few
  // left over. The picture's last pixel is the last byte of its memory: a
  // row drawn to its end reads nothing beyond it.
  Numbered source(13, 3);
  Canvas canvas(GetParam(), 13, 3);
  DrawPicture(canvas.Target(), source.picture, {0, 0, 13, 3}, 1);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 13; ++x) {
      EXPECT_EQ(canvas.At(x, y), Numbered::Expected(GetParam(), x, y)) << x << "," << y;
    }
  }
  EXPECT_TRUE(canvas.SpareUntouched());
}

TEST_P(PixelTargetTest, PictureIsClippedAtTheTargetsEdge) {
  Numbered source(4, 4);
  Canvas canvas(GetParam(), 5, 5);
  DrawPicture(canvas.Target(), source.picture, {3, 3, 4, 4}, 1);
  EXPECT_EQ(canvas.At(3, 3), Numbered::Expected(GetParam(), 0, 0));
  EXPECT_EQ(canvas.At(4, 4), Numbered::Expected(GetParam(), 1, 1));
  EXPECT_EQ(canvas.At(2, 2), Pixel{});
  EXPECT_EQ(canvas.At(4, 5), Pixel{});  // nothing beyond the last row
  EXPECT_EQ(canvas.At(5, 4), Pixel{});  // nor the last column
}

TEST_P(PixelTargetTest, BlocksCutByTheTargetsEdgeKeepTheirPixels) {
  // The target begins and ends in the middle of blocks: its first column
  // and row are the second of a block, its last the first of one.
  Numbered source(4, 4);
  Canvas canvas(GetParam(), 6, 4);
  DrawPicture(canvas.Target(), source.picture, {-1, 0, 4, 3}, 2);  // client column -1 is off it
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(canvas.At(x, y), Numbered::Expected(GetParam(), (x + 2) / 2, y / 2))
          << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace app
