// What the 36 built-in frames show of the mechanism, row by row: each row a
// stretch of Positions (in one mode or both) and what a student of the
// mechanism must be able to see there. Parts are found by the renderer's part
// map; whether the eye can see one is judged on the decoded frame
// (tools/frame_figures.h: at least 150 pixels and a mean tone at least 12
// levels from every neighbouring part's).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "frames/built_in_layout.h"
#include "frames/holder_set.h"
#include "tools/frame_figures.h"

namespace render {
namespace {

constexpr int kNear = 0;
constexpr int kMiddle = 1;
constexpr int kFar = 2;
constexpr int kBothModes = -1;

// A nose touches a part in the picture when they share at least this many
// pixel pairs along their border.
constexpr int kTouching = 20;
// The noses hang clear of the top piece: their lowest point at least this
// far above it (world units, a tenth of the stroke).
constexpr double kClear = 0.1;
// No lobe shows below the shaft: fewer pixels below its outline than this.
constexpr int kSliver = 150;
// Lobe tips "just below" the shaft: they reach at most this far below its
// outline (pixels).
constexpr int kJustBelow = 60;
// The thin shaft leaves the picture: at least this many of its pixels lie on
// the picture's border.
constexpr int kAtTheEdge = 10;
// The right side of the outer cylinder is darker than its left by at least
// this many levels.
constexpr double kShadowedSide = 30.0;
// The middle lobe drives the bar in mode 1: its mean tone at least this, so
// that it reads as steel and not as a hole between the outer lobes.
constexpr double kMiddleLobeTone = 80.0;
// Top piece parts that the eye must tell apart at a glance (the lips from the
// bar, the bar from the lower segments) differ by at least this many levels.
constexpr double kTopPieceToneGap = 24.0;
// At most this share of the picture, over the 36 frames, shows nothing or only
// the outer cylinder's plain outside.
constexpr double kPlainShare = 0.15;

std::string Describe(const char* what, const Seen& s) {
  return std::string(what) + ": " + std::to_string(s.pixels) + " px, tone " +
         std::to_string(static_cast<int>(s.tone)) + ", " +
         std::to_string(static_cast<int>(s.contrast)) + " levels from " +
         std::string(PartName(s.closest)) + "; ";
}

// A row's check: an empty string when the frame shows what it must, else
// what it lacks.
using Check = std::function<std::string(const FrameFigures&)>;

struct Row {
  const char* name;
  int mode;  // 0, 1 or kBothModes
  int first;
  int last;
  Check check;
};

// Names the row in test listings instead of its bytes.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

std::string ToneGap(const char* a, double tone_a, const char* b, double tone_b) {
  if (std::abs(tone_a - tone_b) >= kTopPieceToneGap) return "";
  return std::string(a) + " " + std::to_string(static_cast<int>(tone_a)) + " against " + b + " " +
         std::to_string(static_cast<int>(tone_b)) + "; ";
}

std::string NoseSeen(const FrameFigures& f, int lobe) {
  const Seen& s = f.nose[static_cast<std::size_t>(lobe)];
  return s.visible ? "" : Describe("nose", s);
}

const Row kRows[] = {
    {"NosesHangInFrontOfTheShaftOverTheTopPieceClearOfIt", kBothModes, 0, 0,
     [](const FrameFigures& f) {
       std::string out;
       for (int lobe : {kNear, kMiddle, kFar}) {
         const auto i = static_cast<std::size_t>(lobe);
         out += NoseSeen(f, lobe);
         if (f.nose_clearance[i] < kClear) out += "nose on the top piece; ";
         if (f.nose_over_top_piece[i] < 0.5) out += "top piece not under the nose; ";
       }
       return out;
     }},
    {"NoLobeShowsBelowTheShaft", kBothModes, 3, 12,
     [](const FrameFigures& f) {
       std::string out;
       for (const Seen& s : f.below_outline) {
         if (s.pixels >= kSliver) out += Describe("lobe below the shaft", s);
       }
       return out;
     }},
    {"OuterLobeTipsShowJustBelowTheShaft", kBothModes, 13, 13,
     [](const FrameFigures& f) {
       std::string out;
       for (int lobe : {kNear, kFar}) {
         const auto i = static_cast<std::size_t>(lobe);
         if (!f.below_outline[i].visible)
           out += Describe("tip below the shaft", f.below_outline[i]);
         if (f.below_outline_reach[i] > kJustBelow) out += "tip far below the shaft; ";
       }
       return out;
     }},
    {"OuterNosesPressOnTheBar", 0, 14, 14,
     [](const FrameFigures& f) {
       std::string out;
       for (int lobe : {kNear, kFar}) {
         out += NoseSeen(f, lobe);
         if (f.nose_on_bar[static_cast<std::size_t>(lobe)] < kTouching) out += "nose off the bar; ";
       }
       return out;
     }},
    {"MiddleNosePressesOnTheBarOuterNosesSinkBesideIt", 1, 14, 14,
     [](const FrameFigures& f) {
       std::string out = NoseSeen(f, kMiddle);
       if (f.nose_on_bar[kMiddle] < kTouching) out += "middle nose off the bar; ";
       for (int lobe : {kNear, kFar}) {
         out += NoseSeen(f, lobe);
         if (f.nose_on_segments[static_cast<std::size_t>(lobe)] < kTouching) {
           out += "outer nose not down among the lower segments; ";
         }
       }
       return out;
     }},
    {"EachLobeWithAGrooveBetweenNeighbours", kBothModes, 0, 17,
     [](const FrameFigures& f) {
       std::string out;
       for (const Seen& s : f.lobe) {
         if (!s.visible) out += Describe("lobe", s);
       }
       for (const Seen& s : f.groove) {
         if (!s.visible) out += Describe("groove", s);
       }
       return out;
     }},
    {"ThinShaftLeavesThePictureBeyondTheFarLobe", kBothModes, 0, 17,
     [](const FrameFigures& f) {
       std::string out = f.thin_shaft.visible ? "" : Describe("thin shaft", f.thin_shaft);
       if (f.thin_shaft_at_edge < kAtTheEdge) out += "thin shaft inside the picture; ";
       return out;
     }},
    {"RightSideOfTheOuterCylinderInShadow", kBothModes, 0, 17,
     [](const FrameFigures& f) {
       if (f.cylinder_left - f.cylinder_right >= kShadowedSide) return std::string();
       return "left " + std::to_string(f.cylinder_left) + ", right " +
              std::to_string(f.cylinder_right);
     }},
    {"BarLowerSegmentsLipsSideWallAndRimToldApartAtRest", kBothModes, 0, 10,
     [](const FrameFigures& f) {
       std::string out;
       for (const auto& [what, s] : {std::pair{"bar", f.bar},
                                     {"lower segments", f.lower_segment},
                                     {"lips", f.lip},
                                     {"side wall", f.side_wall},
                                     {"rim", f.rim}}) {
         if (!s.visible) out += Describe(what, s);
       }
       return out;
     }},
    {"MiddleLobeLightEnoughAndToldFromItsNeighbours", kBothModes, 0, 17,
     [](const FrameFigures& f) {
       const Seen& s = f.lobe[kMiddle];
       if (s.tone >= kMiddleLobeTone && s.visible) return std::string();
       return Describe("middle lobe", s);
     }},
    {"LipsFarFromTheBarInTone", kBothModes, 0, 17,
     [](const FrameFigures& f) {
       if (f.lip.pixels < kVisiblePixels) return Describe("lips", f.lip);
       return ToneGap("lips", f.lip.tone, "bar", f.bar.tone);
     }},
    {"BarFarFromTheLowerSegmentsInToneInTheLightAndInTheShaftsShadow", kBothModes, 0, 17,
     [](const FrameFigures& f) {
       std::string out = ToneGap("bar", f.bar.tone, "lower segments", f.lower_segment.tone);
       // A shadowed bar beside lit lower segments, and the two in shadow
       // side by side, must still read as two parts.
       if (f.bar_shadowed_pixels >= kVisiblePixels) {
         out += ToneGap("shadowed bar", f.bar_shadowed, "lower segments", f.lower_segment.tone);
         if (f.lower_segment_shadowed_pixels >= kVisiblePixels) {
           out += ToneGap("shadowed bar", f.bar_shadowed, "shadowed lower segments",
                          f.lower_segment_shadowed);
         }
       }
       return out;
     }},
};

// CornerCover counts only the corner block's pixels that are background in
// the reference map, and of those only the ones the near nose covers.
TEST(CornerCover, CountsTheNearNoseOverTheReferencesOpenCorner) {
  const auto blank = [] {
    return PartMap{640, 480, std::vector<Part>(640 * 480, Part::kBackground)};
  };
  const auto fill = [](PartMap& m, int x0, int y0, int x1, int y1, Part p) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) m.parts[static_cast<std::size_t>(y) * 640 + x] = p;
    }
  };
  constexpr int kHalf = kCornerWidth / 2;
  struct Case {
    const char* what;
    Part reference_left;  // what the reference shows in the corner's left half
    int covered_from;     // the frame shows `covering` over these columns
    int covered_to;
    Part covering;
    double cover;
  };
  const Case cases[] = {
      {"nose over an open corner", Part::kBackground, 0, kCornerWidth, Part::kNearNose, 1.0},
      {"nose over half an open corner", Part::kBackground, 0, kHalf, Part::kNearNose, 0.5},
      {"nose only where the journal stood", Part::kJournalEndFace, 0, kHalf, Part::kNearNose, 0.0},
      {"nose over the open half beside the journal", Part::kJournalEndFace, kHalf, kCornerWidth,
       Part::kNearNose, 1.0},
      {"another part of the near lobe is not its nose", Part::kBackground, 0, kCornerWidth,
       Part::kNearFlank, 0.0},
      {"the far nose is not the near nose", Part::kBackground, 0, kCornerWidth, Part::kFarNose,
       0.0},
  };
  for (const Case& c : cases) {
    PartMap reference = blank();
    fill(reference, 0, 0, kHalf, kCornerHeight, c.reference_left);
    PartMap frame = blank();
    fill(frame, c.covered_from, 0, c.covered_to, kCornerHeight, c.covering);
    // Outside the corner block nothing counts.
    fill(frame, kCornerWidth, 0, 640, 480, Part::kNearNose);
    fill(frame, 0, kCornerHeight, kCornerWidth, 480, Part::kNearNose);
    EXPECT_DOUBLE_EQ(CornerCover(reference, frame), c.cover) << c.what;
  }
}

class FrameVisibility : public testing::TestWithParam<Row> {
 protected:
  static void SetUpTestSuite() {
    const frames::HolderSet set = frames::HolderSet::Decode(frames::BuiltInLayout());
    figures_ = new std::vector<FrameFigures>();
    for (int i = 0; i < frames::FrameCount; ++i) {
      figures_->push_back(Measure(i, Tones(set.Holder(i + 1))));
    }
  }
  static void TearDownTestSuite() { delete figures_; }
  static const FrameFigures& Figures(int mode, int position) {
    return (*figures_)[static_cast<std::size_t>(kPositions * mode + position)];
  }
  static std::vector<FrameFigures>* figures_;
};

std::vector<FrameFigures>* FrameVisibility::figures_ = nullptr;

TEST_P(FrameVisibility, Row) {
  const Row& row = GetParam();
  for (int mode = 0; mode < kModes; ++mode) {
    if (row.mode != kBothModes && row.mode != mode) continue;
    for (int p = row.first; p <= row.last; ++p) {
      const std::string lacking = row.check(Figures(mode, p));
      EXPECT_EQ(lacking, "") << "mode " << mode << ", Position " << p;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, FrameVisibility, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The noses reach lowest in the picture at Position 15, 20 degrees past
// straight down toward the viewer, in both modes.
TEST_F(FrameVisibility, NosesLowestInThePictureAtPositionFifteen) {
  for (int mode = 0; mode < kModes; ++mode) {
    std::array<int, kPositions> lowest{};
    for (int p = 0; p < kPositions; ++p) {
      const auto& n = Figures(mode, p).nose_lowest;
      lowest[static_cast<std::size_t>(p)] = *std::max_element(n.begin(), n.end());
    }
    for (int p = 0; p < kPositions; ++p) {
      if (p == 15) continue;
      EXPECT_LT(lowest[static_cast<std::size_t>(p)], lowest[15])
          << "mode " << mode << ", Position " << p;
    }
  }
}

// The mechanism fills the picture: little of it, over the whole run, is
// empty or the outer cylinder's plain side.
TEST_F(FrameVisibility, PictureSpentOnTheMechanism) {
  double plain = 0.0;
  for (int mode = 0; mode < kModes; ++mode) {
    for (int p = 0; p < kPositions; ++p) plain += Figures(mode, p).plain_share;
  }
  EXPECT_LE(plain / (kModes * kPositions), kPlainShare);
}

// Once the near nose has turned down behind the shaft (Position 12) it
// covers none of the top left corner's open background.
TEST_F(FrameVisibility, NearNoseOutOfTheCornerBehindTheShaftAtPositionTwelve) {
  for (int mode = 0; mode < kModes; ++mode) {
    EXPECT_EQ(CornerCover(Figures(mode, 2).map, Figures(mode, 12).map), 0.0) << "mode " << mode;
  }
}

// Switching the mode changes only the top piece: wherever the two frames of
// a Position show different parts, one of them shows the top piece.
TEST_F(FrameVisibility, ModesDifferOnlyInTheTopPiecesParts) {
  for (int p = 0; p < kPositions; ++p) {
    const PartMap& a = Figures(0, p).map;
    const PartMap& b = Figures(1, p).map;
    int elsewhere = 0;
    for (std::size_t i = 0; i < a.parts.size(); ++i) {
      if (a.parts[i] != b.parts[i] && !IsTopPiece(a.parts[i]) && !IsTopPiece(b.parts[i])) {
        ++elsewhere;
      }
    }
    EXPECT_EQ(elsewhere, 0) << "Position " << p;
  }
}

}  // namespace
}  // namespace render
