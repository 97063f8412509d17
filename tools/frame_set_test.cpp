// The frame set as rendered here against the frames the program carries.
#include "tools/frame_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "frames/built_in_layout.h"
#include "frames/holder_set.h"
#include "tools/layout_writer.h"
#include "tools/mechanism.h"
#include "tools/ray_caster.h"
#include "tools/scene.h"

namespace render {
namespace {

// Rendering again gives the very bytes built into the program: the build is
// deterministic and the embedded layout is this renderer's output.
TEST(FrameSet, RenderingAgainGivesTheBuiltInLayoutByteForByte) {
  const int threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  const std::vector<std::uint8_t> layout = PackLayout(RenderFrameSet(threads));
  const std::span<const std::uint8_t> built_in = frames::BuiltInLayout();
  ASSERT_EQ(layout.size(), built_in.size());
  EXPECT_TRUE(std::equal(layout.begin(), layout.end(), built_in.begin()));
}

// Pixels that the top piece (or its shadow) may have changed after JPEG
// coding: the 16 x 16 blocks its footprint touches, and one pixel around
// them, where the decoder blends colour across block edges.
std::vector<std::uint8_t> Affected(const std::vector<std::uint8_t>& footprint) {
  constexpr int kBlock = 16;
  const int w = frames::FrameWidth;
  const int h = frames::FrameHeight;
  std::vector<std::uint8_t> blocks((w / kBlock) * (h / kBlock), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (footprint[static_cast<std::size_t>(y * w + x)])
        blocks[(y / kBlock) * (w / kBlock) + x / kBlock] = 1;
    }
  }
  std::vector<std::uint8_t> out(footprint.size(), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int bx = std::clamp(x + dx, 0, w - 1) / kBlock;
          const int by = std::clamp(y + dy, 0, h - 1) / kBlock;
          if (blocks[by * (w / kBlock) + bx]) out[static_cast<std::size_t>(y * w + x)] = 1;
        }
      }
    }
  }
  return out;
}

// Switching the mode changes the top piece and what it hides or shades, and
// nothing else: the decoded frames p and p + 18 agree everywhere else.
TEST(FrameSet, ModesDifferOnlyWhereTheTopPieceIs) {
  const frames::HolderSet set = frames::HolderSet::Decode(frames::BuiltInLayout());
  const Mechanism m;
  RenderSettings settings;
  settings.samples_per_axis = 2;
  for (int p = 0; p < kPositions; ++p) {
    std::vector<std::uint8_t> footprint(static_cast<std::size_t>(settings.width) * settings.height);
    for (int mode = 0; mode < kModes; ++mode) {
      const Scene scene = BuildScene(m, PoseOf(m, mode, p));
      const auto part = Footprint(scene, FrameCamera(), settings, Material::kTopPiece);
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
        const std::uint8_t* pa = a.pixels + y * a.pitch + x * 4;
        const std::uint8_t* pb = b.pixels + y * b.pitch + x * 4;
        differing += !std::equal(pa, pa + 3, pb);
      }
    }
    EXPECT_EQ(differing, 0) << "Position " << p;
    // The shaft and the outer cylinder leave much of the picture to compare.
    EXPECT_GT(compared, a.width * a.height / 3) << "Position " << p;
  }
}

}  // namespace
}  // namespace render
