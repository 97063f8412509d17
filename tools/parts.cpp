/*
 * Turns a ray's first hit into a named part. The piece of the solid that was hit picks the case in
 * Classify; the face, the normal or the position of the hit then settles which part of that piece
 * it is. Lobe hits also pass through RegionOfLobeHit and a table that LobeOf searches in reverse.
 * Several lookups rest on the numeric order of the enums.
 */
#include "tools/parts.h"

#include <cmath>

namespace render {
namespace {

// Rows are lobe slots and columns follow LobeRegion's order, since LobePart indexes by the enum's
// value. Reordering one without the other mislabels lobes.
constexpr Part LobeParts[3][3] = {
    {Part::NearBaseCircle, Part::NearFlank, Part::NearNose},
    {Part::MiddleBaseCircle, Part::MiddleFlank, Part::MiddleNose},
    {Part::FarBaseCircle, Part::FarFlank, Part::FarNose},
};

// Lobe plane coordinates (see lobe_profile.h) of a world direction or offset.
Vec2 InLobePlane(const Solid& solid, Vec3 v) {
  return {Dot(v, solid.across_s), Dot(v, solid.across_t)};
}

// Angles are measured from the nose direction, and their absolute value lets one pair of limits
// serve both flanks. On the curved face the normal's angle tells which arc was hit.
LobeRegion RegionOfLobeHit(const LobeProfile& profile, const Solid& solid, const SurfaceHit& s) {
  const double half_duration = profile.shape().half_duration;
  if (s.hit.end_face) {
    // On a flat side: by the angle around the axis where the arcs meet.
    const Vec2 p = InLobePlane(solid, s.point - solid.origin);
    // A flat side's normal runs along the axis and says nothing about the arcs, so the position
    // decides. The nose circle is not centred on the axis, so the normal angle nose_end must be
    // turned into the position angle of its outline point. On the base circle both angles agree,
    // so half_duration serves unchanged.
    const Vec2 nose_meets_flank = profile.PointAtNormal(profile.nose_end());
    const double angle = std::abs(std::atan2(p.v, p.u));
    if (angle <= std::atan2(nose_meets_flank.v, nose_meets_flank.u)) return LobeRegion::Nose;
    return angle <= half_duration ? LobeRegion::Flank : LobeRegion::BaseCircle;
  }
  const Vec2 n = InLobePlane(solid, s.hit.normal);
  const double angle = std::abs(std::atan2(n.v, n.u));
  if (angle <= profile.nose_end()) return LobeRegion::Nose;
  return angle <= half_duration ? LobeRegion::Flank : LobeRegion::BaseCircle;
}

// Whether a hit on a tube's curved face lies on its inner (bore) side.
bool OnBore(const Solid& solid, const SurfaceHit& s) {
  const Vec3 d = s.point - solid.origin;
  // Taking away the part along the axis leaves the direction from the axis to the hit. A normal
  // that points against it faces inward, so only the sign matters.
  const Vec3 radial = d - solid.axis * Dot(d, solid.axis);
  return Dot(s.hit.normal, radial) < 0.0;
}

Part Classify(const Scene& scene, const SurfaceHit& s) {
  const Mechanism& m = scene.mechanism;
  // The solid's index is also its index in scene.pieces. It must come from a real hit: the default
  // -1 would index far out of range.
  const Solid& solid = scene.solids[static_cast<std::size_t>(s.solid)];
  const Piece piece = scene.pieces[static_cast<std::size_t>(s.solid)];
  const bool top_face = s.hit.end_face && s.hit.high_face;
  switch (piece) {
    case Piece::Journal:
      return s.hit.end_face && !s.hit.high_face ? Part::JournalEndFace : Part::JournalSide;
    case Piece::ShaftCore:
      // Takes the first lobe whose near side lies beyond the hit, so the lobes must stand in
      // rising X. With near sides at 2.2, 4.5 and 7.4, a hit at X 4.0 fails the first test, passes
      // the second and gives groove 1.
      for (int i = 0; i < 3; ++i) {
        if (s.point.x < m.lobes[static_cast<std::size_t>(i)].x_near) return GroovePart(i);
      }
      return Part::GrooveMiddleFar;
    case Piece::ThinShaft:
      return Part::ThinShaft;
    case Piece::NearLobe:
    case Piece::MiddleLobe:
    case Piece::FarLobe: {
      const int lobe = LobeSlotOf(piece);
      const LobeProfile profile = m.profile(m.lobes[static_cast<std::size_t>(lobe)]);
      return LobePart(lobe, RegionOfLobeHit(profile, solid, s));
    }
    case Piece::CylinderWall:
      if (s.hit.end_face) return Part::CylinderOutside;
      return OnBore(solid, s) ? Part::CylinderInner : Part::CylinderOutside;
    // The rim's bore counts as the same inner wall as the cylinder's, but its end faces get a part
    // of their own.
    case Piece::CylinderRim:
      if (s.hit.end_face) return Part::Rim;
      return OnBore(solid, s) ? Part::CylinderInner : Part::CylinderOutside;
    case Piece::TopPieceDisc:
      // Only the upward face is a lower segment; the underside counts as side wall.
      return top_face ? Part::LowerSegment : Part::SideWall;
    case Piece::Bar:
      return Part::Bar;
    case Piece::Lip:
      if (s.hit.end_face) return Part::Lip;
      // The lip's outer face continues the disc's side, so both share one part.
      return OnBore(solid, s) ? Part::Lip : Part::SideWall;
  }
  return Part::Background;
}

}  // namespace

Part LobePart(int lobe, LobeRegion region) {
  return LobeParts[lobe][static_cast<int>(region)];
}

int LobeOf(Part part) {
  for (int lobe = 0; lobe < 3; ++lobe) {
    for (const Part p : LobeParts[lobe]) {
      if (p == part) return lobe;
    }
  }
  return -1;
}

Part GroovePart(int groove) {
  constexpr Part Grooves[3] = {Part::GrooveByJournal, Part::GrooveNearMiddle,
                               Part::GrooveMiddleFar};
  return Grooves[groove];
}

bool IsTopPiece(Part part) {
  return part == Part::Bar || part == Part::LowerSegment || part == Part::Lip ||
         part == Part::SideWall;
}

// Relies on the shaft, groove and lobe parts standing together in the enum; a part inserted
// between these two ends would count as camshaft.
bool IsCamshaft(Part part) {
  return part >= Part::JournalEndFace && part <= Part::ThinShaft;
}

// The test for a real lobe matters: Bar and Rim both give -1 and would otherwise match. NearFlank
// and NearNose match, NearNose and FarNose do not.
bool SameBody(Part a, Part b) {
  return a == b || (LobeOf(a) >= 0 && LobeOf(a) == LobeOf(b));
}

Part PartOf(const Scene& scene, const SurfaceHit& s) {
  return Classify(scene, s);
}

std::string_view PartName(Part part) {
  // Listed in Part's order and indexed by its value, so a new part needs its name at the same
  // place and a larger PartCount.
  constexpr std::string_view Names[PartCount] = {"background",
                                                 "journal end face",
                                                 "journal side",
                                                 "groove by journal",
                                                 "near base circle",
                                                 "near flank",
                                                 "near nose",
                                                 "near-middle groove",
                                                 "middle base circle",
                                                 "middle flank",
                                                 "middle nose",
                                                 "middle-far groove",
                                                 "far base circle",
                                                 "far flank",
                                                 "far nose",
                                                 "thin shaft",
                                                 "bar",
                                                 "lower segment",
                                                 "lip",
                                                 "side wall",
                                                 "cylinder outside",
                                                 "rim",
                                                 "cylinder inner wall"};
  return Names[static_cast<int>(part)];
}

}  // namespace render
