#include "tools/mechanism.h"

#include <algorithm>
#include <cmath>

namespace render {

LobeProfile Mechanism::outer_profile() const {
  // Nearly straight flanks that leave the base circle soon after the nose
  // ends (68 degrees): two Positions before the stroke a lobe's flank stays
  // within the shaft's outline as the camera sees it. The contact point then
  // slides up to 1.5 strokes either side of the tappet axis, which the bar's
  // width allows for.
  return LobeProfile({shaft.base_radius, 1.0, 1.65, Radians(68.0)});
}

LobeProfile Mechanism::middle_profile() const {
  return LobeProfile({shaft.base_radius, 0.45, 1.05, Radians(60.0)});
}

double NoseAngle(int position) {
  const int steps = ((position - 14) % Positions + Positions) % Positions;
  return Radians(20.0 * steps);
}

Vec2 NoseDirection(double angle) {
  // Straight down turned by `angle` counterclockwise seen from the near end:
  // from -Z toward -Y (toward the viewer) first.
  return {-std::sin(angle), -std::cos(angle)};
}

double SlotLift(const Mechanism& m, const LobeSlot& slot, double nose_angle) {
  return m.profile(slot).Lift(nose_angle - slot.phase);
}

double TopPieceDepth(const Mechanism& m, int mode, double nose_angle) {
  double depth = 0.0;
  for (const LobeSlot& slot : m.lobes) {
    if (mode == 0 || !slot.outer) depth = std::max(depth, SlotLift(m, slot, nose_angle));
  }
  return depth;
}

double TopSurfaceHeight(const TappetDims& t, double u, double v) {
  const double r = std::hypot(u, v);
  if (r > t.radius) return -1e9;
  if (std::abs(v) <= 0.5 * t.bar_width) return 0.0;
  if (r >= t.radius - t.lip_width) return t.lip_height - t.bar_height;
  return -t.bar_height;
}

Vec3 TopPiecePlacement::ToWorld(Vec3 part) const {
  return origin + u_axis * part.x + v_axis * part.y + Vec3{0.0, 0.0, part.z};
}

Vec3 TopPiecePlacement::ToPart(Vec3 world) const {
  const Vec3 d = world - origin;
  return {Dot(d, u_axis), Dot(d, v_axis), d.z};
}

TopPiecePlacement PlaceTopPiece(const Mechanism& m, int mode, double depth) {
  const Vec3 origin{m.tappet.axis_x, 0.0, m.bar_top_at_rest() - depth};
  if (mode == 0) return {origin, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
  // A quarter turn about the tappet axis: the bar runs across the shaft.
  return {origin, {0.0, 1.0, 0.0}, {-1.0, 0.0, 0.0}};
}

}  // namespace render
