// What the 36 built-in frames show of the mechanism, row by row: each row a
// stretch of Positions (in one mode or both) and what a student of the
// mechanism must be able to see there. Parts are found by the renderer's part
// map, which the build wrote beside the frames (tools/frame_maps.h); whether the eye can see one is
// judged on the decoded frame (tools/frame_figures.h: at least 150 pixels and a mean tone at least
// 12 levels from every neighbouring part's).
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

constexpr int Near = 0;
constexpr int Middle = 1;
constexpr int Far = 2;
constexpr int BothModes = -1;

// A nose touches a part in the picture when they share at least this many
// pixel pairs along their border.
constexpr int Touching = 20;
// The noses hang clear of the top piece: their lowest point at least this
// far above it (world units, a tenth of the stroke).
constexpr double Clear = 0.1;
// No lobe shows below the shaft: fewer pixels below its outline than this.
constexpr int Sliver = 150;
// Lobe tips "just below" the shaft: they reach at most this far below its
// outline (pixels).
constexpr int JustBelow = 60;
// The thin shaft leaves the picture: at least this many of its pixels lie on
// the picture's border.
constexpr int AtTheEdge = 10;
// The right side of the outer cylinder is darker than its left by at least
// this many levels.
constexpr double ShadowedSide = 30.0;
// The middle lobe drives the bar in mode 1: its mean tone at least this, so
// that it reads as steel and not as a hole between the outer lobes.
constexpr double MiddleLobeTone = 80.0;
// Top piece parts that the eye must tell apart at a glance (the lips from the
// bar, the bar from the lower segments) differ by at least this many levels.
constexpr double TopPieceToneGap = 24.0;
// At most this share of the picture, over the 36 frames, shows nothing or only
// the outer cylinder's plain outside.
constexpr double PlainShare = 0.15;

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
  int mode;  // 0, 1 or BothModes
  int first;
  int last;
  Check check;
};

// Names the row in test listings instead of its bytes.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

std::string ToneGap(const char* a, double tone_a, const char* b, double tone_b) {
  if (std::abs(tone_a - tone_b) >= TopPieceToneGap) return "";
  return std::string(a) + " " + std::to_string(static_cast<int>(tone_a)) + " against " + b + " " +
         std::to_string(static_cast<int>(tone_b)) + "; ";
}

std::string NoseSeen(const FrameFigures& f, int lobe) {
  const Seen& s = f.nose[static_cast<std::size_t>(lobe)];
  return s.visible ? "" : Describe("nose", s);
}

const Row Rows[] = {
    {"NosesHangInFrontOfTheShaftOverTheTopPieceClearOfIt", BothModes, 0, 0,
     [](const FrameFigures& f) {
       std::string out;
       for (int lobe : {Near, Middle, Far}) {
         const auto i = static_cast<std::size_t>(lobe);
         out += NoseSeen(f, lobe);
         if (f.nose_clearance[i] < Clear) out += "nose on the top piece; ";
         if (f.nose_over_top_piece[i] < 0.5) out += "top piece not under the nose; ";
       }
       return out;
     }},
    {"NoLobeShowsBelowTheShaft", BothModes, 3, 12,
     [](const FrameFigures& f) {
       std::string out;
       for (const Seen& s : f.below_outline) {
         if (s.pixels >= Sliver) out += Describe("lobe below the shaft", s);
       }
       return out;
     }},
    {"OuterLobeTipsShowJustBelowTheShaft", BothModes, 13, 13,
     [](const FrameFigures& f) {
       std::string out;
       for (int lobe : {Near, Far}) {
         const auto i = static_cast<std::size_t>(lobe);
         if (!f.below_outline[i].visible)
           out += Describe("tip below the shaft", f.below_outline[i]);
         if (f.below_outline_reach[i] > JustBelow) out += "tip far below the shaft; ";
       }
       return out;
     }},
    {"OuterNosesPressOnTheBar", 0, 14, 14,
     [](const FrameFigures& f) {
       std::string out;
       for (int lobe : {Near, Far}) {
         out += NoseSeen(f, lobe);
         if (f.nose_on_bar[static_cast<std::size_t>(lobe)] < Touching) out += "nose off the bar; ";
       }
       return out;
     }},
    {"MiddleNosePressesOnTheBarOuterNosesSinkBesideIt", 1, 14, 14,
     [](const FrameFigures& f) {
       std::string out = NoseSeen(f, Middle);
       if (f.nose_on_bar[Middle] < Touching) out += "middle nose off the bar; ";
       for (int lobe : {Near, Far}) {
         out += NoseSeen(f, lobe);
         if (f.nose_on_segments[static_cast<std::size_t>(lobe)] < Touching) {
           out += "outer nose not down among the lower segments; ";
         }
       }
       return out;
     }},
    {"EachLobeWithAGrooveBetweenNeighbours", BothModes, 0, 17,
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
    {"ThinShaftLeavesThePictureBeyondTheFarLobe", BothModes, 0, 17,
     [](const FrameFigures& f) {
       std::string out = f.thin_shaft.visible ? "" : Describe("thin shaft", f.thin_shaft);
       if (f.thin_shaft_at_edge < AtTheEdge) out += "thin shaft inside the picture; ";
       return out;
     }},
    {"RightSideOfTheOuterCylinderInShadow", BothModes, 0, 17,
     [](const FrameFigures& f) {
       if (f.cylinder_left - f.cylinder_right >= ShadowedSide) return std::string();
       return "left " + std::to_string(f.cylinder_left) + ", right " +
              std::to_string(f.cylinder_right);
     }},
    {"BarLowerSegmentsLipsSideWallAndRimToldApartAtRest", BothModes, 0, 10,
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
    {"MiddleLobeLightEnoughAndToldFromItsNeighbours", BothModes, 0, 17,
     [](const FrameFigures& f) {
       const Seen& s = f.lobe[Middle];
       if (s.tone >= MiddleLobeTone && s.visible) return std::string();
       return Describe("middle lobe", s);
     }},
    {"LipsFarFromTheBarInTone", BothModes, 0, 17,
     [](const FrameFigures& f) {
       if (f.lip.pixels < VisiblePixels) return Describe("lips", f.lip);
       return ToneGap("lips", f.lip.tone, "bar", f.bar.tone);
     }},
    {"BarFarFromTheLowerSegmentsInToneInTheLightAndInTheShaftsShadow", BothModes, 0, 17,
     [](const FrameFigures& f) {
       std::string out = ToneGap("bar", f.bar.tone, "lower segments", f.lower_segment.tone);
       // A shadowed bar beside lit lower segments, and the two in shadow
       // side by side, must still read as two parts.
       if (f.bar_shadowed_pixels >= VisiblePixels) {
         out += ToneGap("shadowed bar", f.bar_shadowed, "lower segments", f.lower_segment.tone);
         if (f.lower_segment_shadowed_pixels >= VisiblePixels) {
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
    return PartMap{640, 480, std::vector<Part>(640 * 480, Part::Background)};
  };
  const auto fill = [](PartMap& m, int x0, int y0, int x1, int y1, Part p) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) m.parts[static_cast<std::size_t>(y) * 640 + x] = p;
    }
  };
  constexpr int Half = CornerWidth / 2;
  struct Case {
    const char* what;
    Part reference_left;  // what the reference shows in the corner's left half
    int covered_from;     // the frame shows `covering` over these columns
    int covered_to;
    Part covering;
    double cover;
  };
  const Case cases[] = {
      {"nose over an open corner", Part::Background, 0, CornerWidth, Part::NearNose, 1.0},
      {"nose over half an open corner", Part::Background, 0, Half, Part::NearNose, 0.5},
      {"nose only where the journal stood", Part::JournalEndFace, 0, Half, Part::NearNose, 0.0},
      {"nose over the open half beside the journal", Part::JournalEndFace, Half, CornerWidth,
       Part::NearNose, 1.0},
      {"another part of the near lobe is not its nose", Part::Background, 0, CornerWidth,
       Part::NearFlank, 0.0},
      {"the far nose is not the near nose", Part::Background, 0, CornerWidth, Part::FarNose, 0.0},
  };
  for (const Case& c : cases) {
    PartMap reference = blank();
    fill(reference, 0, 0, Half, CornerHeight, c.reference_left);
    PartMap frame = blank();
    fill(frame, c.covered_from, 0, c.covered_to, CornerHeight, c.covering);
    // Outside the corner block nothing counts.
    fill(frame, CornerWidth, 0, 640, 480, Part::NearNose);
    fill(frame, 0, CornerHeight, CornerWidth, 480, Part::NearNose);
    EXPECT_DOUBLE_EQ(CornerCover(reference, frame), c.cover) << c.what;
  }
}

class FrameVisibility : public testing::TestWithParam<Row> {
 protected:
  // The figures of all 36 frames, from the decoded frames and the maps the
  // build's rendering wrote beside them; none where the maps are missing.
  static void SetUpTestSuite() {
    const auto maps = ReadFrameMaps(FRAME_MAPS_FILE);
    if (!maps || maps->size() != static_cast<std::size_t>(frames::FrameCount)) return;
    const frames::HolderSet set = frames::HolderSet::Decode(frames::BuiltInLayout());
    figures_ = new std::vector<FrameFigures>();
    for (int i = 0; i < frames::FrameCount; ++i) {
      figures_->push_back(
          Measure(i, Tones(set.Holder(i + 1)), (*maps)[static_cast<std::size_t>(i)]));
    }
  }
  static void TearDownTestSuite() {
    delete figures_;
    figures_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(figures_, nullptr) << "the frame maps are not readable: " << FRAME_MAPS_FILE;
  }
  static const FrameFigures& Figures(int mode, int position) {
    return (*figures_)[static_cast<std::size_t>(Positions * mode + position)];
  }
  static std::vector<FrameFigures>* figures_;
};

std::vector<FrameFigures>* FrameVisibility::figures_ = nullptr;

TEST_P(FrameVisibility, Row) {
  const Row& row = GetParam();
  for (int mode = 0; mode < Modes; ++mode) {
    if (row.mode != BothModes && row.mode != mode) continue;
    for (int p = row.first; p <= row.last; ++p) {
      const std::string lacking = row.check(Figures(mode, p));
      EXPECT_EQ(lacking, "") << "mode " << mode << ", Position " << p;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, FrameVisibility, testing::ValuesIn(Rows),
                         [](const auto& info) { return std::string(info.param.name); });

// The noses reach lowest in the picture at Position 15, 20 degrees past
// straight down toward the viewer, in both modes.
TEST_F(FrameVisibility, NosesLowestInThePictureAtPositionFifteen) {
  for (int mode = 0; mode < Modes; ++mode) {
    std::array<int, Positions> lowest{};
    for (int p = 0; p < Positions; ++p) {
      const auto& n = Figures(mode, p).nose_lowest;
      lowest[static_cast<std::size_t>(p)] = *std::max_element(n.begin(), n.end());
    }
    for (int p = 0; p < Positions; ++p) {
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
  for (int mode = 0; mode < Modes; ++mode) {
    for (int p = 0; p < Positions; ++p) plain += Figures(mode, p).plain_share;
  }
  EXPECT_LE(plain / (Modes * Positions), PlainShare);
}

// Once the near nose has turned down behind the shaft (Position 12) it
// covers none of the top left corner's open background.
TEST_F(FrameVisibility, NearNoseOutOfTheCornerBehindTheShaftAtPositionTwelve) {
  for (int mode = 0; mode < Modes; ++mode) {
    EXPECT_EQ(CornerCover(Figures(mode, 2).map, Figures(mode, 12).map), 0.0) << "mode " << mode;
  }
}

// Switching the mode changes only the top piece: wherever the two frames of
// a Position show different parts, one of them shows the top piece.
TEST_F(FrameVisibility, ModesDifferOnlyInTheTopPiecesParts) {
  for (int p = 0; p < Positions; ++p) {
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
