#include "tools/shading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace render {
namespace {

constexpr double GrainCell = 0.035;     // part units, about a pixel and a half
constexpr double GrainStrength = 0.05;  // share of brightness, either way
constexpr double Fill = 0.25;           // the fill light's strength beside the key's 1.05

// Direction toward the fill light: low from the front, a little right of
// the camera, so that it lifts the faces toward the viewer but leaves the
// side turned away from the key dark.
Vec3 FillDirection() {
  return Normalized({-0.2, -0.95, 0.25});
}

struct Finish {
  Vec3 colour;
  double ambient = 0.0;
  double specular = 0.0;
  double shininess = 1.0;
  double reflect = 0.0;  // share of the surroundings seen in the surface
};

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// A fixed pseudo-random value in [-1, 1] for one grain cell.
double CellValue(std::int64_t i, std::int64_t j, std::int64_t k) {
  const std::uint64_t h = Mix(static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ULL ^
                              Mix(static_cast<std::uint64_t>(j) * 0xC2B2AE3D27D4EB4FULL ^
                                  static_cast<std::uint64_t>(k) * 0x165667B19E3779F9ULL));
  return static_cast<double>(h >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

double Smooth(double f) {
  return f * f * (3.0 - 2.0 * f);
}

// The surroundings a shiny surface mirrors: a bright hall above, a dark floor.
double Surroundings(Vec3 direction) {
  // A long bright window high in front, a dim ceiling, a dark floor.
  const double up = std::clamp(direction.z, -1.0, 1.0);
  const double window = (up - 0.45) / 0.18;
  return 0.04 + 0.12 * std::max(0.0, up) +
         0.75 * std::exp(-window * window) * std::clamp(0.5 - direction.y, 0.0, 1.0);
}

// Steel of a given lightness; its highlight and what it mirrors scale with
// it, so that a darker steel reads darker all over.
Finish Steel(double lightness) {
  const double shine = lightness / 0.36;
  return {{lightness, lightness * 1.02, lightness * 1.08}, 0.16, 0.7 * shine, 30.0, 0.07 * shine};
}

// A darker steel with a cool tint: the middle lobe, told from the outer
// lobes by its hue as well as its tone.
Finish BlueSteel(double lightness) {
  Finish f = Steel(lightness);
  f.colour = {lightness * 0.86, lightness * 0.97, lightness * 1.22};
  return f;
}

// Finishes chosen so that neighbouring parts differ in tone: the polished
// journal lightest, the outer lobes mid grey, the smaller middle lobe a darker
// steel with a cool tint (light enough to follow as it drives the bar in mode
// 1), the thin shaft darker, the grooves darkest; on the top piece the bar
// light, the lips lighter still (lit well even on their inner faces, so they
// stand clear of the bar), the lower segments dark and the side wall between;
// the outer cylinder's rim lighter than its outside, its inner wall dark.
// Steel mirrors its surroundings only faintly: sharp mirrored streaks cost
// bytes in every frame and tell the eye nothing about the mechanism.
Finish FinishOf(Part part) {
  switch (part) {
    case Part::JournalEndFace:
    case Part::JournalSide:
      return Steel(0.42);
    case Part::GrooveByJournal:
    case Part::GrooveNearMiddle:
    case Part::GrooveMiddleFar:
      return {{0.02, 0.02, 0.022}, 0.06, 0.02, 30.0, 0.0};  // deep: nothing mirrored
    case Part::MiddleBaseCircle:
    case Part::MiddleFlank:
    case Part::MiddleNose:
      return BlueSteel(0.16);
    case Part::ThinShaft:
      return Steel(0.13);
    case Part::Bar:
      return {{0.92, 0.66, 0.38}, 0.30, 0.18, 24.0, 0.0};
    case Part::LowerSegment:
      return {{0.064, 0.042, 0.019}, 0.30, 0.12, 24.0, 0.0};
    case Part::Lip:
      return {{1.0, 0.97, 0.80}, 0.42, 0.18, 24.0, 0.0};
    case Part::SideWall:
      return {{0.36, 0.22, 0.10}, 0.30, 0.12, 24.0, 0.0};
    case Part::CylinderOutside:
      return {{0.033, 0.198, 0.05}, 0.16, 0.25, 24.0, 0.05};
    case Part::Rim:
      return {{0.06, 0.26, 0.08}, 0.16, 0.25, 24.0, 0.05};
    case Part::CylinderInner:
      return {{0.03, 0.17, 0.05}, 0.16, 0.1, 24.0, 0.0};
    default:
      return Steel(0.30);
  }
}

// Marks on the near journal's flat end face (a centre hole and a dowel hole
// for timing), in shaft space; 1 where the face is plain.
double EndFaceMark(const Scene& scene, Vec3 point) {
  // Undo the shaft's turn: the dowel hole sits 0.95 out from the axis in the
  // direction the outer noses point.
  const double c = std::cos(-scene.shaft_turn);
  const double s = std::sin(-scene.shaft_turn);
  const double y = point.y * c - point.z * s;
  const double z = point.y * s + point.z * c;
  const double centre = std::hypot(y, z);
  const double dowel = std::hypot(y, z + 0.95);
  if (centre < 0.16 || dowel < 0.2) return 0.08;
  if (centre < 0.24 || dowel < 0.27) return 1.45;  // bright chamfers
  return 1.0;
}

}  // namespace

Vec3 LightDirection() {
  return Normalized({-0.85, -0.35, 0.6});
}

double Grain(Vec3 p) {
  const double x = p.x / GrainCell;
  const double y = p.y / GrainCell;
  const double z = p.z / GrainCell;
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const double fz = std::floor(z);
  const auto i = static_cast<std::int64_t>(fx);
  const auto j = static_cast<std::int64_t>(fy);
  const auto k = static_cast<std::int64_t>(fz);
  const double tx = Smooth(x - fx);
  const double ty = Smooth(y - fy);
  const double tz = Smooth(z - fz);
  double value = 0.0;
  for (int dk = 0; dk < 2; ++dk) {
    for (int dj = 0; dj < 2; ++dj) {
      for (int di = 0; di < 2; ++di) {
        const double w = (di ? tx : 1.0 - tx) * (dj ? ty : 1.0 - ty) * (dk ? tz : 1.0 - tz);
        value += w * CellValue(i + di, j + dj, k + dk);
      }
    }
  }
  return 1.0 + GrainStrength * value;
}

Vec3 Shade(const Scene& scene, Part part, const Hit& hit, Vec3 point, Vec3 to_eye, bool lit) {
  const Finish f = FinishOf(part);
  Vec3 base = f.colour;
  if (IsTopPiece(part)) base = base * Grain(scene.top_piece.ToPart(point));
  const double mark = part == Part::JournalEndFace ? EndFaceMark(scene, point) : 1.0;
  base = base * mark;

  const Vec3 n = hit.normal;
  const Vec3 l = LightDirection();
  const double sky = 0.55 + 0.45 * n.z;  // more ambient on faces turned up
  Vec3 colour = base * (f.ambient * sky + Fill * std::max(0.0, Dot(n, FillDirection())));
  const Vec3 mirrored = n * (2.0 * Dot(n, to_eye)) - to_eye;
  colour =
      colour + Vec3{1.0, 1.0, 1.0} * (f.reflect * Surroundings(mirrored) * std::min(mark, 1.0));
  if (lit) {
    const double diffuse = std::max(0.0, Dot(n, l));
    const Vec3 half = Normalized(l + to_eye);
    const double highlight =
        diffuse > 0.0 ? std::pow(std::max(0.0, Dot(n, half)), f.shininess) : 0.0;
    colour = colour + base * (1.05 * diffuse) + Vec3{1.0, 0.97, 0.92} * (f.specular * highlight);
  }
  return colour;
}

}  // namespace render
