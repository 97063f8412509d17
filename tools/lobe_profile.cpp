/*
 * Works out a lobe's circles once, in the constructor, and answers queries from the results. Lift
 * uses closed forms, while PointAtNormal searches the arcs that Arcs lays out from the same
 * figures. Both wrap angles before comparing them, so whole turns make no difference.
 */
#include "tools/lobe_profile.h"

#include <cmath>

namespace render {

double WrapAngle(double angle) {
  double wrapped = std::remainder(angle, 2.0 * Pi);
  // std::remainder may return -Pi itself, which becomes Pi so that the half turn has one value.
  if (wrapped <= -Pi) wrapped += 2.0 * Pi;
  return wrapped;
}

bool LobeArc::Owns(double normal_angle) const {
  return std::abs(WrapAngle(normal_angle - mid_angle)) <= half_span;
}

LobeProfile::LobeProfile(const LobeShape& shape) : shape_(shape) {
  const double c = shape.nose_distance;
  const double s = shape.peak_lift;
  // At the tip, nose_distance plus the nose radius equals base_radius plus peak_lift: 1.0 + 1.6 -
  // 1.65 gives 0.95.
  nose_radius_ = s + shape.base_radius - c;
  // The flank circle touches the base circle from outside at angle
  // half_duration and the nose circle from outside; its centre lies on the
  // far side of the axis, flank_offset_ from it.
  flank_offset_ = (c * c - (c - s) * (c - s)) / (2.0 * (c - s - c * std::cos(shape.half_duration)));
  const double hd = shape.half_duration;
  // Tangent circles share a normal along their line of centres, here from the flank's centre to
  // the nose's.
  nose_end_ = std::atan2(flank_offset_ * std::sin(hd), c + flank_offset_ * std::cos(hd));
}

double LobeProfile::Lift(double phi) const {
  const double a = std::abs(WrapAngle(phi));
  if (a <= nose_end_) {
    return shape_.nose_distance * std::cos(a) + nose_radius_ - shape_.base_radius;
  }
  if (a <= shape_.half_duration) return flank_offset_ * (1.0 - std::cos(shape_.half_duration - a));
  return 0.0;
}

std::array<LobeArc, 4> LobeProfile::Arcs() const {
  const double hd = shape_.half_duration;
  const double flank_mid = 0.5 * (hd + nose_end_);
  const double flank_half = 0.5 * (hd - nose_end_);
  const Vec2 flank_plus_centre{-flank_offset_ * std::cos(hd), -flank_offset_ * std::sin(hd)};
  const Vec2 flank_minus_centre{-flank_offset_ * std::cos(hd), flank_offset_ * std::sin(hd)};
  return {{
      {{0.0, 0.0}, shape_.base_radius, Pi, Pi - hd},
      {flank_plus_centre, flank_radius(), flank_mid, flank_half},
      {{shape_.nose_distance, 0.0}, nose_radius_, 0.0, nose_end_},
      {flank_minus_centre, flank_radius(), -flank_mid, flank_half},
  }};
}

Vec2 LobeProfile::PointAtNormal(double phi) const {
  const Vec2 normal{std::cos(phi), std::sin(phi)};
  // At a joint two arcs can own the angle; the first wins, and tangency makes either point the
  // same.
  for (const LobeArc& arc : Arcs()) {
    if (arc.Owns(phi)) return arc.centre + normal * arc.radius;
  }
  return normal * shape_.base_radius;  // unreachable: the arcs cover every angle
}

}  // namespace render
