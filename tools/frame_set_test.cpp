// The frames the program carries against what the build's rendering knows of
// them: its pixels and its maps (tools/frame_maps.h).
#include "tools/frame_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "frames/built_in_layout.h"
#include "frames/holder_set.h"
#include "tools/frame_maps.h"
#include "tools/mechanism.h"
#include "tools/part_map.h"

namespace render {
namespace {

// The maps the build wrote beside the frames, read once for every test here.
const std::vector<FrameMaps>& Maps() {
  static const std::vector<FrameMaps> maps =
      ReadFrameMaps(FRAME_MAPS_FILE).value_or(std::vector<FrameMaps>{});
  return maps;
}

class FrameSet : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Maps().size(), static_cast<std::size_t>(frames::FrameCount))
        << "the frame maps are not readable: " << FRAME_MAPS_FILE;
  }
};

// Pixels that the top piece (or its shadow) may have changed after JPEG
// coding: the 16 x 16 blocks its footprint touches, and one pixel around
// them, where the decoder blends colour across block edges.
std::vector<std::uint8_t> Affected(const std::vector<std::uint8_t>& footprint) {
  constexpr int Block = 16;
  const int w = frames::FrameWidth;
  const int h = frames::FrameHeight;
  std::vector<std::uint8_t> blocks((w / Block) * (h / Block), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (footprint[static_cast<std::size_t>(y * w + x)])
        blocks[(y / Block) * (w / Block) + x / Block] = 1;
    }
  }
  std::vector<std::uint8_t> out(footprint.size(), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int bx = std::clamp(x + dx, 0, w - 1) / Block;
          const int by = std::clamp(y + dy, 0, h - 1) / Block;
          if (blocks[by * (w / Block) + bx]) out[static_cast<std::size_t>(y * w + x)] = 1;
        }
      }
    }
  }
  return out;
}

// Switching the mode changes the top piece and what it hides or shades, and
// nothing else: the decoded frames p and p + 18 agree everywhere else.
// The top piece's footprint is the one the renderer found at the frames' own
// samples (FrameMaps::top_piece).
TEST_F(FrameSet, ModesDifferOnlyWhereTheTopPieceIs) {
  const frames::HolderSet set = frames::HolderSet::Decode(frames::BuiltInLayout());
  for (int p = 0; p < Positions; ++p) {
    std::vector<std::uint8_t> footprint(
        static_cast<std::size_t>(frames::FrameWidth) * frames::FrameHeight, 0);
    for (int mode = 0; mode < Modes; ++mode) {
      const auto& part = Maps()[static_cast<std::size_t>(Positions * mode + p)].top_piece;
      for (std::size_t i = 0; i < footprint.size(); ++i) footprint[i] |= part[i];
    }
    const std::vector<std::uint8_t> affected = Affected(footprint);
    const frames::Picture& a = set.Holder(p + 1);
    const frames::Picture& b = set.Holder(p + 19);
    int compared = 0;
    int differing = 0;
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        if (affected[static_cast<std::size_t>(y * a.width + x)]) continue;
        ++compared;
        const std::uint8_t* pa = a.pixels + y * a.pitch + x * frames::BytesPerPixel;
        const std::uint8_t* pb = b.pixels + y * b.pitch + x * frames::BytesPerPixel;
        differing += !std::equal(pa, pa + 3, pb);
      }
    }
    EXPECT_EQ(differing, 0) << "Position " << p;
    // The shaft and the outer cylinder leave much of the picture to compare.
    EXPECT_GT(compared, a.width * a.height / 3) << "Position " << p;
  }
}

// Mean absolute difference, per channel, between a decoded built-in frame and
// the renderer's own pixels of the same frame, over the inner pixels (all
// eight neighbours alike) of the coloured parts: the top piece's browns and
// the outer cylinder's greens, where red and blue differ most. With
// `swapped` the decoded red is compared with the rendered blue and back.
std::array<double, 3> ChannelError(const frames::Picture& decoded, const RgbImage& rendered,
                                   const PartMap& map, bool swapped) {
  const auto coloured = [&](int x, int y) {
    const Part p = map.At(x, y);
    return IsTopPiece(p) || p == Part::CylinderOutside || p == Part::Rim;
  };
  std::array<double, 3> sum{};
  int count = 0;
  for (int y = 1; y + 1 < map.height; ++y) {
    for (int x = 1; x + 1 < map.width; ++x) {
      bool inner = true;
      for (int dy = -1; dy <= 1 && inner; ++dy) {
        for (int dx = -1; dx <= 1 && inner; ++dx) {
          inner = coloured(x + dx, y + dy) && map.At(x + dx, y + dy) == map.At(x, y);
        }
      }
      if (!inner) continue;
      const std::uint8_t* bgr = decoded.pixels + y * decoded.pitch + x * frames::BytesPerPixel;
      const std::uint8_t* rgb = rendered.At(x, y);
      const int red = swapped ? bgr[0] : bgr[2];
      const int blue = swapped ? bgr[2] : bgr[0];
      sum[0] += std::abs(red - rgb[0]);
      sum[1] += std::abs(bgr[1] - rgb[1]);
      sum[2] += std::abs(blue - rgb[2]);
      ++count;
    }
  }
  for (double& s : sum) s /= std::max(count, 1);
  return sum;
}

// The decoder hands out every channel in its place: a few built-in frames,
// decoded, match the renderer's pixels channel by channel on the brown and
// green parts (JPEG coding leaves about 2 levels), and a red-blue swap would
// be far off there.
TEST_F(FrameSet, DecodedChannelsMatchTheRenderersPixels) {
  constexpr double CodingError = 4.0;
  constexpr double SwapError = 12.0;
  const frames::HolderSet set = frames::HolderSet::Decode(frames::BuiltInLayout());
  for (const int index : {0, 14, 23, 32}) {
    const PartMap& map = Maps()[static_cast<std::size_t>(index)].parts;
    const RgbImage rendered = RenderFrame(index, 2);
    const frames::Picture& decoded = set.Holder(index + 1);
    const std::array<double, 3> clean = ChannelError(decoded, rendered, map, false);
    const std::array<double, 3> swapped = ChannelError(decoded, rendered, map, true);
    for (int c = 0; c < 3; ++c) {
      EXPECT_LT(clean[static_cast<std::size_t>(c)], CodingError)
          << "frame " << index << ", channel " << c;
    }
    EXPECT_GT(swapped[0], SwapError) << "frame " << index;
    EXPECT_GT(swapped[2], SwapError) << "frame " << index;
  }
}

}  // namespace
}  // namespace render
