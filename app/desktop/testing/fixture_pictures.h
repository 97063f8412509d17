// Small pictures for the window-layer tests: owned B, G, R pixels with a
// pattern that tells every pixel apart, and holders made of them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "app/desktop/holder_source.h"
#include "app/desktop/surface_layout.h"
#include "frames/layout_format.h"
#include "frames/picture.h"

namespace app {

// A pixel in a failed expectation, as its three channels.
inline void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

}  // namespace app

namespace app::testing {

class FixturePicture {
 public:
  // Pixel (x, y) gets blue x, green y and red `tint` (mod 256), except the
  // last column, which is magenta so that showing it is easy to spot.
  FixturePicture(int width, int height, std::uint8_t tint) : bytes_(Size(width, height)) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgb c = x == width - 1
                          ? Rgb{255, 0, 255}
                          : Rgb{tint, static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x)};
        std::uint8_t* p = &bytes_[static_cast<std::size_t>((y * width + x) * Bytes)];
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
      }
    }
    view_ = {bytes_.data(), width, height, width * Bytes};
  }

  const frames::Picture& View() const { return view_; }

  Rgb At(int x, int y) const {
    const std::uint8_t* p = &bytes_[static_cast<std::size_t>((y * view_.width + x) * Bytes)];
    return {p[2], p[1], p[0]};
  }

 private:
  static std::size_t Size(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * Bytes;
  }
  static constexpr int Bytes = frames::BytesPerPixel;
  std::vector<std::uint8_t> bytes_;
  frames::Picture view_{};
};

// 36 distinct pictures, one per holder: tiny by default, full frames where a
// test needs the real cost of drawing them.
class FixtureHolders final : public HolderSource {
 public:
  explicit FixtureHolders(int width = 4, int height = 3) {
    for (int k = 1; k <= frames::FrameCount; ++k) {
      pictures_.push_back(
          std::make_unique<FixturePicture>(width, height, static_cast<std::uint8_t>(k)));
    }
  }
  const frames::Picture& Holder(int k) const override {
    return pictures_[static_cast<std::size_t>(k - 1)]->View();
  }

 private:
  std::vector<std::unique_ptr<FixturePicture>> pictures_;
};

// Client pixel (x, y) as the surface should show `picture`: the sunken edge,
// the picture from the inner corner, face colour below it. The one rule
// every desktop's window tests hold the screen to.
inline Rgb ExpectedClientPixel(const FixturePicture& picture, int x, int y) {
  const Rect shown = ShownPictureArea(picture.View().width, picture.View().height);
  if (x >= shown.x && x < shown.x + shown.w && y >= shown.y && y < shown.y + shown.h) {
    return picture.At(x - shown.x, y - shown.y);
  }
  Rgb colour{};
  for (const FilledRect& part : SurfaceChrome()) {
    const Rect& r = part.rect;
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) colour = part.colour;
  }
  return colour;
}

}  // namespace app::testing
