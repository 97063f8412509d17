// LobeProfile: the outline of one circular-arc cam lobe and the lift it gives
// a flat-faced follower.
//
// The outline lies in the lobe plane, a plane square to the shaft with its
// origin on the shaft axis: U points from the axis toward the nose, V is U
// turned a quarter turn. It is made of four circular arcs: the base circle
// around the axis, two flank arcs of large radius, and the nose circle.
//
// Invariants:
//  1. base_radius > nose_distance - peak_lift > 0, so the nose radius is
//     positive, and cos(half_duration) < (nose_distance - peak_lift) /
//     nose_distance, so the flanks are convex arcs (a positive flank radius)
//     that meet the nose circle before they leave the base circle.
//  2. Neighbouring arcs meet tangentially: the outline is convex and smooth,
//     and the outward normal angle (measured from U toward V) runs once
//     around the outline, each arc owning one range of it.
//  3. Lift(phi) is the distance the outline reaches beyond the base circle in
//     the direction at angle phi from the nose: 0 on the base circle, the
//     peak lift at phi = 0, even in phi and periodic in 2 pi.
#pragma once

#include <array>

#include "tools/vec3.h"

namespace render {

// One arc of the outline: the points of the circle whose outward normal angle
// lies within half_span of mid_angle.
struct LobeArc {
  Vec2 centre;  // lobe plane
  double radius = 0.0;
  double mid_angle = 0.0;
  double half_span = 0.0;

  bool Owns(double normal_angle) const;
};

struct LobeShape {
  double base_radius = 0.0;
  double peak_lift = 0.0;
  double nose_distance = 0.0;  // from the shaft axis to the nose circle's centre
  double half_duration = 0.0;  // radians from the nose to where the flank leaves the base circle
};

class LobeProfile {
 public:
  explicit LobeProfile(const LobeShape& shape);

  const LobeShape& shape() const { return shape_; }
  double nose_radius() const { return nose_radius_; }
  double flank_radius() const { return shape_.base_radius + flank_offset_; }
  // Normal angle where the nose circle meets the flank arcs.
  double nose_end() const { return nose_end_; }

  // Lift for a follower whose face normal makes angle `phi` with the nose.
  double Lift(double phi) const;

  // Base circle, leading flank (+V), nose, trailing flank (-V).
  std::array<LobeArc, 4> Arcs() const;

  // The outline point whose outward normal has angle `phi` (lobe plane).
  Vec2 PointAtNormal(double phi) const;

 private:
  LobeShape shape_;
  double nose_radius_ = 0.0;
  double flank_offset_ = 0.0;  // flank radius minus base radius
  double nose_end_ = 0.0;
};

// `angle` brought into (-pi, pi].
double WrapAngle(double angle);

}  // namespace render
