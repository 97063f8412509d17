// RgbImage: a picture of 8-bit R, G, B samples, rows top to bottom.
//
// Invariants:
//  1. samples.size() == width * height * 3, row after row with no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> samples;

  static RgbImage Blank(int width, int height) {
    return {width, height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, 0)};
  }
  std::uint8_t* At(int x, int y) {
    return samples.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  }
  const std::uint8_t* At(int x, int y) const {
    return samples.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  }
};

}  // namespace render
