// The frame maps' file form: what is packed is what is read back, and bytes
// of another form are refused rather than read as maps.
#include "tools/frame_maps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace render {
namespace {

// Two frames of 3 x 2 pixels, each mask with its own pattern, so that a
// mask packed into another's bit, or a frame's bytes shifted, reads wrong.
std::vector<FrameMaps> TwoSmallFrames() {
  std::vector<FrameMaps> maps(2);
  for (std::size_t f = 0; f < maps.size(); ++f) {
    FrameMaps& m = maps[f];
    m.parts = {3, 2, {}};
    for (std::size_t i = 0; i < 6; ++i) {
      m.parts.parts.push_back(static_cast<Part>((i + 5 * f) % PartCount));
      m.outline.push_back(i % 2);
      m.shadow.push_back((i + f) % 3 == 0);
      m.top_piece.push_back(i >= 4 - f);
    }
  }
  return maps;
}

TEST(FrameMaps, WhatIsPackedReadsBackMaskForMask) {
  const std::vector<FrameMaps> maps = TwoSmallFrames();
  const auto read = UnpackFrameMaps(PackFrameMaps(maps));
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->size(), maps.size());
  for (std::size_t f = 0; f < maps.size(); ++f) {
    EXPECT_EQ((*read)[f].parts.width, 3);
    EXPECT_EQ((*read)[f].parts.height, 2);
    EXPECT_EQ((*read)[f].parts.parts, maps[f].parts.parts) << "frame " << f;
    EXPECT_EQ((*read)[f].outline, maps[f].outline) << "frame " << f;
    EXPECT_EQ((*read)[f].shadow, maps[f].shadow) << "frame " << f;
    EXPECT_EQ((*read)[f].top_piece, maps[f].top_piece) << "frame " << f;
  }
}

TEST(FrameMaps, BytesOfAnotherFormAreRefused) {
  const std::vector<std::uint8_t> good = PackFrameMaps(TwoSmallFrames());
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
  };
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"another tag", [](auto& b) { b[0] = 'X'; }},
      {"one byte short", [](auto& b) { b.pop_back(); }},
      {"one byte more", [](auto& b) { b.push_back(0); }},
      {"a frame count too high", [](auto& b) { b[12] = 3; }},
      {"no width", [](auto& b) { b[4] = 0; }},
      {"a part beyond the last", [](auto& b) { b[16] = static_cast<std::uint8_t>(PartCount); }},
  };
  ASSERT_TRUE(UnpackFrameMaps(good).has_value());
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    c.spoil(bytes);
    EXPECT_FALSE(UnpackFrameMaps(bytes).has_value()) << c.what;
  }
  EXPECT_FALSE(ReadFrameMaps("/nonexistent/frame_maps.bin").has_value());
}

}  // namespace
}  // namespace render
