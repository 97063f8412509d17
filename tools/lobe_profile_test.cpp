#include "tools/lobe_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace render {
namespace {

struct ShapeCase {
  const char* name;
  LobeShape shape;
};

const ShapeCase Shapes[] = {
    {"outer", {1.6, 1.0, 1.65, Radians(76.0)}},
    {"middle", {1.6, 0.45, 1.05, Radians(60.0)}},
    {"short_sharp", {1.0, 0.8, 1.2, Radians(75.0)}},
};

// The outline sampled densely along each arc (lobe plane).
std::vector<Vec2> SampleOutline(const LobeProfile& profile, int per_arc) {
  std::vector<Vec2> points;
  for (const LobeArc& arc : profile.Arcs()) {
    for (int i = 0; i <= per_arc; ++i) {
      const double a = arc.mid_angle - arc.half_span + 2.0 * arc.half_span * i / per_arc;
      points.push_back(arc.centre + Vec2{std::cos(a), std::sin(a)} * arc.radius);
    }
  }
  return points;
}

// Test names and GoogleTest's reports show the case's name, not its bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

class LobeProfileTest : public testing::TestWithParam<ShapeCase> {};

// The closed-form lift must be what the drawn outline really gives a flat
// follower: its reach in the follower's direction beyond the base circle.
TEST_P(LobeProfileTest, LiftIsTheOutlinesReachBeyondTheBaseCircle) {
  const LobeProfile profile(GetParam().shape);
  const std::vector<Vec2> outline = SampleOutline(profile, 20000);
  for (double deg = -180.0; deg <= 180.0; deg += 0.5) {
    const Vec2 dir{std::cos(Radians(deg)), std::sin(Radians(deg))};
    double reach = -1e9;
    for (const Vec2& p : outline) reach = std::max(reach, Dot(p, dir));
    EXPECT_NEAR(profile.Lift(Radians(deg)), reach - GetParam().shape.base_radius, 1e-6)
        << "at " << deg << " degrees";
  }
}

// Neighbouring arcs meet end to end with the same normal: no step, no kink.
TEST_P(LobeProfileTest, ArcsJoinSmoothlyAllRound) {
  const LobeProfile profile(GetParam().shape);
  const auto arcs = profile.Arcs();
  // Walking by increasing normal angle: base end, + flank, nose, - flank.
  const int order[] = {2, 1, 0, 3, 2};
  for (int i = 0; i + 1 < 5; ++i) {
    const LobeArc& a = arcs[order[i]];
    const LobeArc& b = arcs[order[i + 1]];
    const double joint = a.mid_angle + a.half_span;
    const Vec2 n{std::cos(joint), std::sin(joint)};
    const Vec2 pa = a.centre + n * a.radius;
    const Vec2 pb = b.centre + n * b.radius;
    EXPECT_NEAR(pa.u, pb.u, 1e-9) << "joint " << i;
    EXPECT_NEAR(pa.v, pb.v, 1e-9) << "joint " << i;
    EXPECT_NEAR(WrapAngle(joint - (b.mid_angle - b.half_span)), 0.0, 1e-12) << "joint " << i;
  }
}

TEST_P(LobeProfileTest, PeakAtTheNoseAndNothingOnTheBaseCircle) {
  const LobeProfile profile(GetParam().shape);
  EXPECT_NEAR(profile.Lift(0.0), GetParam().shape.peak_lift, 1e-12);
  EXPECT_EQ(profile.Lift(GetParam().shape.half_duration + 1e-9), 0.0);
  EXPECT_EQ(profile.Lift(Pi), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LobeProfileTest, testing::ValuesIn(Shapes),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace render
