// Solid: one piece of the scene that a ray can hit, as a plain value.
//
// Every solid is a cross-section swept straight along an axis. Solid space:
// `origin` plus coordinates (s, t) along `across_s` and `across_t` in the
// cross-section plane and h along `axis`; the three directions are unit length
// and square to each other (world space, see vec3.h).
//
// Two kinds:
//  - a prism: a convex cross-section bounded by up to four edges, each a
//    circular arc (the points of a circle whose outward normal angle it owns)
//    or a straight segment;
//  - a tube: the ring between two circles around the axis.
//
// Invariants:
//  1. A prism's edges together form one closed convex outline: a line through
//     it crosses exactly two edge points (entry and exit).
//  2. h_low < h_high; for a tube 0 < inner_radius < outer_radius.
//  3. `bounds` holds the whole solid (world space).
#pragma once

#include <array>
#include <optional>

#include "tools/lobe_profile.h"
#include "tools/vec3.h"

namespace render {

struct Ray {
  Vec3 origin;     // world
  Vec3 direction;  // world, unit length
};

struct Box {
  Vec3 low;
  Vec3 high;

  // Whether the ray passes through the box for some t in [t_min, t_max].
  bool Crossed(const Ray& ray, Vec3 inverse_direction, double t_min, double t_max) const;
};

struct Edge {
  bool straight = false;
  // Arc: centre, radius and the owned normal angles (see LobeArc), with the
  // owned range also as its middle direction and the cosine of its half
  // span, so that ownership is a dot product.
  LobeArc arc;
  Vec2 mid_direction;
  double cos_half_span = -1.0;
  // Segment: the points `point + along * x` for x in [from, to], outward
  // normal `normal` (cross-section plane).
  Vec2 point;
  Vec2 along;
  Vec2 normal;
  double from = 0.0;
  double to = 0.0;
};

enum class Material { Steel, JournalFace, GreenPaint, TopPiece };

struct Solid {
  bool tube = false;
  Vec3 origin;
  Vec3 across_s;
  Vec3 across_t;
  Vec3 axis;
  double h_low = 0.0;
  double h_high = 0.0;
  std::array<Edge, 4> edges{};  // prism only
  int edge_count = 0;
  double inner_radius = 0.0;  // tube only
  double outer_radius = 0.0;  // tube only
  Material material = Material::Steel;
  Box bounds;
};

struct Hit {
  double t = 0.0;
  Vec3 normal;  // world, unit, facing out of the solid
  Material material = Material::Steel;
  bool end_face = false;   // hit on a face square to the axis (h_low or h_high)
  bool high_face = false;  // that face is the one at h_high
};

// The nearest point where `ray` enters `solid` with t in (t_min, t_max).
std::optional<Hit> Intersect(const Solid& solid, const Ray& ray, double t_min, double t_max);

// Builders. `axis` and `across_s` must be unit length and square.
Solid MakeCylinder(Vec3 origin, Vec3 axis, Vec3 across_s, double radius, double h_low,
                   double h_high, Material material);
Solid MakeLobe(Vec3 origin, Vec3 axis, Vec3 nose, const LobeProfile& profile, double h_low,
               double h_high, Material material);
// A disc of `radius` cut to |t| <= half_width.
Solid MakeBar(Vec3 origin, Vec3 axis, Vec3 across_s, double radius, double half_width, double h_low,
              double h_high, Material material);
Solid MakeTube(Vec3 origin, Vec3 axis, Vec3 across_s, double inner_radius, double outer_radius,
               double h_low, double h_high, Material material);

}  // namespace render
