// Vec3: a point or direction in three-dimensional space, as a plain value.
//
// World space, used by every module of the renderer unless a comment says
// otherwise: X runs along the camshaft toward its far end, Y horizontally
// across the shaft away from the viewer, Z straight up. One unit is the
// deepest stroke of the tappet (the outer lobes' lift).
//
// Invariants:
//  1. A Vec3 is three finite doubles; every operation is a pure function.
//  2. Normalized() of a zero vector is never asked for (callers only
//     normalise directions they built from distinct points).
#pragma once

#include <cmath>

namespace render {

struct Vec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vec3 operator-(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vec3 operator-(Vec3 a) {
  return {-a.x, -a.y, -a.z};
}
constexpr Vec3 operator*(Vec3 a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}
constexpr Vec3 operator*(double s, Vec3 a) {
  return a * s;
}
constexpr double Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a) {
  return std::sqrt(Dot(a, a));
}
inline Vec3 Normalized(Vec3 a) {
  return a * (1.0 / Length(a));
}

// Component-wise product, used for colours (r, g, b in x, y, z).
constexpr Vec3 Modulate(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// A two-dimensional point or direction in a plane named by the caller.
struct Vec2 {
  double u = 0.0;
  double v = 0.0;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) {
  return {a.u + b.u, a.v + b.v};
}
constexpr Vec2 operator-(Vec2 a, Vec2 b) {
  return {a.u - b.u, a.v - b.v};
}
constexpr Vec2 operator*(Vec2 a, double s) {
  return {a.u * s, a.v * s};
}
constexpr double Dot(Vec2 a, Vec2 b) {
  return a.u * b.u + a.v * b.v;
}

inline constexpr double Pi = 3.14159265358979323846;
constexpr double Radians(double degrees) {
  return degrees * Pi / 180.0;
}

}  // namespace render
