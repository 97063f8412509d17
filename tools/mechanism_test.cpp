#include "tools/mechanism.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace render {
namespace {

// The top piece's depth at each Position as a share of the deepest mode-0
// stroke, as the animation must show it.
constexpr double Mode0[Positions] = {0, 0, 0,   0,   0,   0, 0,   0,   0,
                                     0, 0, 0.2, 0.6, 0.9, 1, 0.9, 0.6, 0.2};
constexpr double Mode1[Positions] = {0, 0, 0, 0,   0,   0,    0,    0,   0,
                                     0, 0, 0, 0.1, 0.3, 0.45, 0.45, 0.3, 0.05};

TEST(TopPieceDepth, MeetsTheDepthTableAtEveryPosition) {
  const Mechanism m;
  double deepest = 0.0;
  for (int p = 0; p < Positions; ++p)
    deepest = std::max(deepest, TopPieceDepth(m, 0, NoseAngle(p)));
  for (int p = 0; p < Positions; ++p) {
    EXPECT_NEAR(TopPieceDepth(m, 0, NoseAngle(p)) / deepest, Mode0[p], 0.03) << "mode 0, " << p;
    EXPECT_NEAR(TopPieceDepth(m, 1, NoseAngle(p)) / deepest, Mode1[p], 0.03) << "mode 1, " << p;
  }
}

TEST(NoseAngle, TurnsTwentyDegreesAPositionAndWrapsAfterSeventeen) {
  EXPECT_NEAR(NoseAngle(14), 0.0, 1e-12);
  for (int p = 0; p < Positions; ++p) {
    const double step = WrapAngle(NoseAngle((p + 1) % Positions) - NoseAngle(p));
    EXPECT_NEAR(step, Radians(20.0), 1e-12) << p;
  }
}

// Counterclockwise seen from the near end, with Y away from the viewer: a
// nose that has turned a little past straight down points toward the viewer.
TEST(NoseDirection, TurnsFromDownTowardTheViewer) {
  const Vec2 at0 = NoseDirection(NoseAngle(0));  // 80 degrees on
  EXPECT_LT(at0.u, -0.9);
  EXPECT_LT(at0.v, 0.0);
  const Vec2 at9 = NoseDirection(NoseAngle(9));  // 260 degrees on
  EXPECT_GT(at9.u, 0.9);
  EXPECT_GT(at9.v, 0.0);
}

// For one lobe at one shaft angle: the smallest height of its outline above
// the top piece's upper surface, over the lobe's whole width (world units).
double LowestGap(const Mechanism& m, const LobeSlot& slot, double nose_angle, int mode,
                 const std::vector<Vec2>& outline) {
  const double depth = TopPieceDepth(m, mode, nose_angle);
  const TopPiecePlacement place = PlaceTopPiece(m, mode, depth);
  const Vec2 nose = NoseDirection(nose_angle - slot.phase);
  const Vec2 side{-nose.v, nose.u};
  double lowest = 1e9;
  for (const Vec2& q : outline) {
    const double y = nose.u * q.u + side.u * q.v;
    const double z = nose.v * q.u + side.v * q.v;
    if (z > place.origin.z + 1e-3) continue;  // above the bar's top: cannot touch
    const int steps = 60;
    for (int i = 0; i <= steps; ++i) {
      const double x = slot.x_near + (slot.x_far - slot.x_near) * i / steps;
      const Vec3 part = place.ToPart({x, y, z});
      const double surface = TopSurfaceHeight(m.tappet, part.x, part.y);
      lowest = std::min(lowest, part.z - surface);
    }
  }
  return lowest;
}

std::vector<Vec2> Outline(const LobeProfile& profile) {
  std::vector<Vec2> points;
  for (int i = 0; i < 6000; ++i) {
    const double phi = 2.0 * Pi * i / 6000;
    points.push_back(profile.PointAtNormal(phi));
  }
  return points;
}

struct ContactCase {
  const char* name;
  int mode;
  bool outer;              // which lobes
  bool pushes;             // the top piece follows them
  double least_clearance;  // when they do not push
};

// Test names and GoogleTest's reports show the case's name, not its bytes.
void PrintTo(const ContactCase& c, std::ostream* os) {
  *os << c.name;
}

class LobeContact : public testing::TestWithParam<ContactCase> {};

// Over a whole turn in fine steps, not only at the 18 Positions: a lobe that
// pushes the top piece touches it without cutting in; any other lobe stays
// clear of it, bar, lower segments and lips alike.
TEST_P(LobeContact, OverAFullTurn) {
  const ContactCase& c = GetParam();
  const Mechanism m;
  for (const LobeSlot& slot : m.lobes) {
    if (slot.outer != c.outer) continue;
    const std::vector<Vec2> outline = Outline(m.profile(slot));
    for (int tenth = 0; tenth < 3600; tenth += 5) {
      const double angle = Radians(tenth / 10.0);
      const double gap = LowestGap(m, slot, angle, c.mode, outline);
      const double depth = TopPieceDepth(m, c.mode, angle);
      if (c.pushes && SlotLift(m, slot, angle) >= depth) {
        EXPECT_NEAR(gap, 0.0, 2e-4) << c.name << " at " << tenth / 10.0 << " degrees";
      } else {
        EXPECT_GE(gap, c.least_clearance) << c.name << " at " << tenth / 10.0 << " degrees";
      }
    }
  }
}

const ContactCase Contacts[] = {
    {"mode0_outer_lobes_push", 0, true, true, 0.0},
    {"mode0_middle_lobe_never_cuts_in", 0, false, true, -1e-9},
    {"mode1_middle_lobe_pushes", 1, false, true, 0.0},
    {"mode1_outer_lobes_clear_segments_and_lips", 1, true, false, 0.1},
};

INSTANTIATE_TEST_SUITE_P(Modes, LobeContact, testing::ValuesIn(Contacts),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace render
