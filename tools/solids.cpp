/*
 * Intersects a ray with a swept solid by working on intervals of the ray's t. The ray is projected
 * into solid space, where the cross-section gives one interval and the end faces another; their
 * overlap lies inside the solid, and a tube also has its bore taken out. The builders fill in the
 * directions, edges and bounds that these tests read. Intersect does not look at the bounds
 * itself: Box::Crossed is a separate, cheaper test for the caller.
 */
#include "tools/solids.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace render {
namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

// A ray brought into solid space: the cross-section line p + t q and the
// height h + t dh along the axis.
struct LocalRay {
  Vec2 p;
  Vec2 q;
  double h = 0.0;
  double dh = 0.0;
};

// Nothing is rescaled, so t means the same here as on the world ray. q is shorter than 1 when the
// ray slants along the axis.
LocalRay ToLocal(const Solid& solid, const Ray& ray) {
  const Vec3 d = ray.origin - solid.origin;
  return {{Dot(d, solid.across_s), Dot(d, solid.across_t)},
          {Dot(ray.direction, solid.across_s), Dot(ray.direction, solid.across_t)},
          Dot(d, solid.axis),
          Dot(ray.direction, solid.axis)};
}

// Where the line crosses a circle; false when it misses or grazes.
bool CrossCircle(const LocalRay& r, Vec2 centre, double radius, double& t0, double& t1) {
  const double a = Dot(r.q, r.q);
  if (a < 1e-18) return false;
  const Vec2 m = r.p - centre;
  // b is half the usual linear coefficient, which removes the factors 2 and 4. For p = (-2, 0), q
  // = (1, 0) and radius 1 about the origin: a = 1, b = -2, c = 3, disc = 1, giving t0 = 1 and t1 =
  // 3.
  const double b = Dot(r.q, m);
  const double c = Dot(m, m) - radius * radius;
  const double disc = b * b - a * c;
  if (disc <= 0.0) return false;
  const double root = std::sqrt(disc);
  t0 = (-b - root) / a;
  t1 = (-b + root) / a;
  return true;
}

// Entry and exit of the line through a convex prism outline, with the outward
// normals there (cross-section plane).
struct Span {
  // Starts reversed, so the first recorded crossing sets both ends.
  double t_in = Inf;
  double t_out = -Inf;
  Vec2 n_in;
  Vec2 n_out;
};

// Edges report crossings in no particular order, and the smallest and largest t win. At a corner
// shared by two edges the first normal recorded stays, since equal t replaces nothing.
void Record(Span& span, double t, Vec2 n) {
  if (t < span.t_in) {
    span.t_in = t;
    span.n_in = n;
  }
  if (t > span.t_out) {
    span.t_out = t;
    span.n_out = n;
  }
}

bool CrossOutline(const Solid& solid, const LocalRay& r, Span& span) {
  int crossings = 0;
  for (int i = 0; i < solid.edge_count; ++i) {
    const Edge& e = solid.edges[static_cast<std::size_t>(i)];
    if (e.straight) {
      const double qn = Dot(r.q, e.normal);
      // A line parallel to the edge never crosses it; the edges at either end supply the
      // crossings.
      if (std::abs(qn) < 1e-15) continue;
      const double t = Dot(e.point - r.p, e.normal) / qn;
      const Vec2 at = r.p + r.q * t;
      const double x = Dot(at - e.point, e.along);
      if (x < e.from || x > e.to) continue;
      Record(span, t, e.normal);
      ++crossings;
      continue;
    }
    double t0 = 0.0;
    double t1 = 0.0;
    if (!CrossCircle(r, e.arc.centre, e.arc.radius, t0, t1)) continue;
    for (const double t : {t0, t1}) {
      const Vec2 n = (r.p + r.q * t - e.arc.centre) * (1.0 / e.arc.radius);
      // The arc owns the point when its normal is within the half span of the middle direction.
      // With a half span of 60 degrees the limit is 0.5: a normal 45 degrees off (0.707) counts,
      // one 75 degrees off (0.259) does not.
      if (Dot(n, e.mid_direction) < e.cos_half_span) continue;
      Record(span, t, n);
      ++crossings;
    }
  }
  // A corner touched once can be counted by two edges, so the count alone is not enough; the
  // interval must also have length.
  return crossings >= 2 && span.t_in < span.t_out;
}

// The interval of t where the ray lies between the two end faces.
bool CrossSlab(const Solid& solid, const LocalRay& r, double& t0, double& t1, bool& low_first) {
  // The ray runs parallel to the end faces. Between them it is never cut off, and as t0 is -Inf no
  // caller picks an end face as the entry, so low_first has no effect.
  if (std::abs(r.dh) < 1e-15) {
    if (r.h < solid.h_low || r.h > solid.h_high) return false;
    t0 = -Inf;
    t1 = Inf;
    low_first = true;
    return true;
  }
  const double a = (solid.h_low - r.h) / r.dh;
  const double b = (solid.h_high - r.h) / r.dh;
  // Tells which face is met first. With faces at 0 and 1, h = 3 and dh = -1, a = 3 and b = 2, so
  // the high face comes first.
  low_first = a < b;
  t0 = std::min(a, b);
  t1 = std::max(a, b);
  return true;
}

Vec3 PlaneToWorld(const Solid& solid, Vec2 n) {
  return solid.across_s * n.u + solid.across_t * n.v;
}

Hit FaceHit(const Solid& solid, double t, bool low_face) {
  return {t, low_face ? -solid.axis : solid.axis, solid.material, true, !low_face};
}

std::optional<Hit> IntersectPrism(const Solid& solid, const LocalRay& r, double t_min,
                                  double t_max) {
  Span span;
  if (!CrossOutline(solid, r, span)) return std::nullopt;
  double s0 = 0.0;
  double s1 = 0.0;
  bool low_first = true;
  if (!CrossSlab(solid, r, s0, s1, low_first)) return std::nullopt;
  // The ray is inside only once it has passed both entries, so the later one is the hit and
  // decides the normal. Outline 2 to 5 with slab 3 to 8 gives an end face hit at 3. An entry at or
  // before t_min is no hit, even if the ray leaves the solid later.
  const double t_in = std::max(span.t_in, s0);
  const double t_out = std::min(span.t_out, s1);
  if (t_in >= t_out || t_in <= t_min || t_in >= t_max) return std::nullopt;
  if (s0 > span.t_in) return FaceHit(solid, t_in, low_first);
  return Hit{t_in, PlaneToWorld(solid, span.n_in), solid.material};
}

// Takes the bore's interval out of the outer one, leaving up to two pieces. Outer 1 to 9 with bore
// 3 to 7 leaves 1 to 3 and 7 to 9; a ray starting at t = 5, inside the bore, hits the inner wall
// at 7.
std::optional<Hit> IntersectTube(const Solid& solid, const LocalRay& r, double t_min,
                                 double t_max) {
  double o0 = 0.0;
  double o1 = 0.0;
  if (!CrossCircle(r, {0.0, 0.0}, solid.outer_radius, o0, o1)) return std::nullopt;
  double s0 = 0.0;
  double s1 = 0.0;
  bool low_first = true;
  if (!CrossSlab(solid, r, s0, s1, low_first)) return std::nullopt;
  const double a = std::max(o0, s0);
  const double b = std::min(o1, s1);
  if (a >= b) return std::nullopt;
  const auto entry_at_a = [&]() {
    if (s0 > o0) return FaceHit(solid, a, low_first);
    return Hit{a, PlaneToWorld(solid, (r.p + r.q * a) * (1.0 / solid.outer_radius)),
               solid.material};
  };
  double i0 = 0.0;
  double i1 = 0.0;
  if (!CrossCircle(r, {0.0, 0.0}, solid.inner_radius, i0, i1)) {
    if (a > t_min && a < t_max) return entry_at_a();
    return std::nullopt;
  }
  // First piece: from a up to where the ray enters the bore.
  const double first_end = std::min(b, i0);
  if (a < first_end) {
    if (a > t_min && a < t_max) return entry_at_a();
    // The first entry is already at or past t_max, so the second piece is too. Only an entry at or
    // before t_min goes on to the second piece.
    if (a > t_min) return std::nullopt;
  }
  // Second piece: from where the ray leaves the bore on to b.
  const double second_start = std::max(a, i1);
  if (second_start >= b || second_start <= t_min || second_start >= t_max) return std::nullopt;
  // Leaving the bore means entering the wall, whose outward normal points at the axis, hence the
  // negative factor. Otherwise the ray came through an end face beyond the bore, and a is the
  // entry.
  if (i1 > a) {
    const Vec2 n = (r.p + r.q * i1) * (-1.0 / solid.inner_radius);
    return Hit{i1, PlaneToWorld(solid, n), solid.material};
  }
  return entry_at_a();
}

Box BoundsOf(Vec3 origin, Vec3 axis, Vec3 across_s, Vec3 across_t, double radius, double h_low,
             double h_high) {
  // A box around the sweep of the circle of `radius` from h_low to h_high.
  Box box{{Inf, Inf, Inf}, {-Inf, -Inf, -Inf}};
  for (const double h : {h_low, h_high}) {
    const Vec3 c = origin + axis * h;
    // A circle reaches radius times the hypot of its two directions' components along each world
    // axis. For radius 2, across_s (0.6, 0, 0.8) and across_t (0, 1, 0), that is 1.2, 2 and 1.6.
    const Vec3 ext{radius * std::hypot(across_s.x, across_t.x),
                   radius * std::hypot(across_s.y, across_t.y),
                   radius * std::hypot(across_s.z, across_t.z)};
    box.low = {std::min(box.low.x, c.x - ext.x), std::min(box.low.y, c.y - ext.y),
               std::min(box.low.z, c.z - ext.z)};
    box.high = {std::max(box.high.x, c.x + ext.x), std::max(box.high.y, c.y + ext.y),
                std::max(box.high.z, c.z + ext.z)};
  }
  // Leaves room for rounding where a face lies exactly on the box.
  const Vec3 pad{1e-6, 1e-6, 1e-6};
  return {box.low - pad, box.high + pad};
}

Solid Frame(Vec3 origin, Vec3 axis, Vec3 across_s, double h_low, double h_high, Material material) {
  Solid s;
  s.origin = origin;
  s.axis = axis;
  s.across_s = across_s;
  s.across_t = Cross(axis, across_s);
  s.h_low = h_low;
  s.h_high = h_high;
  s.material = material;
  return s;
}

Edge ArcEdge(Vec2 centre, double radius, double mid_angle, double half_span) {
  Edge e;
  e.arc = {centre, radius, mid_angle, half_span};
  e.mid_direction = {std::cos(mid_angle), std::sin(mid_angle)};
  // A full circle must own every normal. The cosine of Pi is -1, which a rounded dot product could
  // fall just below; -2 is out of reach.
  e.cos_half_span = half_span >= Pi ? -2.0 : std::cos(half_span);
  return e;
}

}  // namespace

// Narrows [t_min, t_max] by each pair of planes in turn and fails once it is empty. `inv` holds
// the reciprocals of the direction's components.
bool Box::Crossed(const Ray& ray, Vec3 inv, double t_min, double t_max) const {
  const double lo[3] = {low.x, low.y, low.z};
  const double hi[3] = {high.x, high.y, high.z};
  const double o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const double iv[3] = {inv.x, inv.y, inv.z};
  for (int k = 0; k < 3; ++k) {
    double a = (lo[k] - o[k]) * iv[k];
    double b = (hi[k] - o[k]) * iv[k];
    // A negative direction meets the high plane first.
    if (a > b) std::swap(a, b);
    t_min = std::max(t_min, a);
    t_max = std::min(t_max, b);
    if (t_min > t_max) return false;
  }
  return true;
}

std::optional<Hit> Intersect(const Solid& solid, const Ray& ray, double t_min, double t_max) {
  const LocalRay r = ToLocal(solid, ray);
  return solid.tube ? IntersectTube(solid, r, t_min, t_max)
                    : IntersectPrism(solid, r, t_min, t_max);
}

Solid MakeCylinder(Vec3 origin, Vec3 axis, Vec3 across_s, double radius, double h_low,
                   double h_high, Material material) {
  Solid s = Frame(origin, axis, across_s, h_low, h_high, material);
  // One arc spanning the whole circle yields both crossings, so across_s does not affect the
  // shape.
  s.edges[0] = ArcEdge({0.0, 0.0}, radius, 0.0, Pi);
  s.edge_count = 1;
  s.bounds = BoundsOf(origin, axis, s.across_s, s.across_t, radius, h_low, h_high);
  return s;
}

Solid MakeLobe(Vec3 origin, Vec3 axis, Vec3 nose, const LobeProfile& profile, double h_low,
               double h_high, Material material) {
  // The nose serves as across_s, so the profile's arc angles are measured from it. The edges array
  // has room for four arcs.
  Solid s = Frame(origin, axis, nose, h_low, h_high, material);
  const auto arcs = profile.Arcs();
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    s.edges[i] = ArcEdge(arcs[i].centre, arcs[i].radius, arcs[i].mid_angle, arcs[i].half_span);
  }
  s.edge_count = static_cast<int>(arcs.size());
  // The circle of this reach must enclose the whole outline, or the bounds would cut off part of
  // the lobe.
  const double reach = profile.shape().base_radius + profile.shape().peak_lift;
  s.bounds = BoundsOf(origin, axis, s.across_s, s.across_t, reach, h_low, h_high);
  return s;
}

Solid MakeBar(Vec3 origin, Vec3 axis, Vec3 across_s, double radius, double half_width, double h_low,
              double h_high, Material material) {
  Solid s = Frame(origin, axis, across_s, h_low, h_high, material);
  // Needs half_width below radius. For radius 1 and half_width 0.6 the length is 0.8, so arcs and
  // straight sides meet at (±0.8, ±0.6) and close the outline. The bar's long way is along
  // across_s.
  const double end_span = std::asin(half_width / radius);
  const double length = std::sqrt(radius * radius - half_width * half_width);
  s.edges[0] = ArcEdge({0.0, 0.0}, radius, 0.0, end_span);
  s.edges[1] = ArcEdge({0.0, 0.0}, radius, Pi, end_span);
  for (int side = 0; side < 2; ++side) {
    Edge& e = s.edges[static_cast<std::size_t>(2 + side)];
    const double sign = side == 0 ? 1.0 : -1.0;
    e.straight = true;
    e.point = {0.0, sign * half_width};
    e.along = {1.0, 0.0};
    e.normal = {0.0, sign};
    e.from = -length;
    e.to = length;
  }
  s.edge_count = 4;
  s.bounds = BoundsOf(origin, axis, s.across_s, s.across_t, radius, h_low, h_high);
  return s;
}

Solid MakeTube(Vec3 origin, Vec3 axis, Vec3 across_s, double inner_radius, double outer_radius,
               double h_low, double h_high, Material material) {
  Solid s = Frame(origin, axis, across_s, h_low, h_high, material);
  // This flag sends Intersect to the tube test, which uses the two radii and no edges.
  s.tube = true;
  s.inner_radius = inner_radius;
  s.outer_radius = outer_radius;
  s.bounds = BoundsOf(origin, axis, s.across_s, s.across_t, outer_radius, h_low, h_high);
  return s;
}

}  // namespace render
