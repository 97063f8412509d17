// The rule by which a part counts as seen, on a synthetic picture: a nose
// lying on a bar, each a flat tone, the rest background far from both.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tools/frame_figures.h"

namespace render {
namespace {

constexpr int W = 640;
constexpr int H = 480;
constexpr double BarTone = 120;

struct RuleCase {
  const char* name;
  double nose_tone;
  int nose_side;  // the nose is a square of this many pixels a side
  bool seen;
};
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.name;
}

// A 200 x 100 bar with the nose's square on its middle, over a black
// background.
PartMap NoseOnBar(int side) {
  PartMap map{W, H, std::vector<Part>(static_cast<std::size_t>(W) * H, Part::Background)};
  for (int y = 100; y < 200; ++y) {
    for (int x = 200; x < 400; ++x) map.parts[static_cast<std::size_t>(y) * W + x] = Part::Bar;
  }
  for (int y = 150 - side / 2; y < 150 - side / 2 + side; ++y) {
    for (int x = 300 - side / 2; x < 300 - side / 2 + side; ++x) {
      map.parts[static_cast<std::size_t>(y) * W + x] = Part::MiddleNose;
    }
  }
  return map;
}

class VisibilityRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(VisibilityRuleTest, APartIsSeenWhenItsToneStandsTwelveLevelsApart) {
  const RuleCase& c = GetParam();
  const PartMap map = NoseOnBar(c.nose_side);
  std::vector<double> tone(map.parts.size(), 0.0);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    if (map.parts[i] == Part::Bar) tone[i] = BarTone;
    if (map.parts[i] == Part::MiddleNose) tone[i] = c.nose_tone;
  }
  const Seen seen = JudgePart(map, tone, Part::MiddleNose);
  EXPECT_EQ(seen.pixels, c.nose_side * c.nose_side);
  EXPECT_EQ(seen.closest, Part::Bar);
  EXPECT_DOUBLE_EQ(seen.contrast, std::abs(c.nose_tone - BarTone));
  EXPECT_EQ(seen.visible, c.seen);
}

INSTANTIATE_TEST_SUITE_P(Tones, VisibilityRuleTest,
                         ::testing::Values(RuleCase{"ElevenLighter", BarTone + 11, 20, false},
                                           RuleCase{"TwelveLighter", BarTone + 12, 20, true},
                                           RuleCase{"ElevenDarker", BarTone - 11, 20, false},
                                           RuleCase{"TwelveDarker", BarTone - 12, 20, true},
                                           RuleCase{"SameTone", BarTone, 20, false},
                                           // Far apart, but fewer pixels than the eye needs.
                                           RuleCase{"TooSmall", BarTone + 60, 12, false},
                                           RuleCase{"JustLargeEnough", BarTone + 60, 13, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace render
