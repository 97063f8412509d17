// Part: the named parts of the mechanism that a point of a frame can show,
// and which part a ray's first hit lies on.
//
// Invariants:
//  1. A lobe's curved surface is split by the outline's arcs: the nose
//     circle, the two flank arcs, the base circle. Its flat sides are split
//     the same way, by the angle around the shaft axis at which the arcs meet.
//  2. The core of the shaft shows only in the grooves: each groove is named
//     by the lobe it stands before.
//  3. PartOf is a pure function of the scene and the hit.
#pragma once

#include <cstdint>
#include <string_view>

#include "tools/scene.h"
#include "tools/solids.h"

namespace render {

enum class Part : std::uint8_t {
  Background,
  JournalEndFace,
  JournalSide,
  GrooveByJournal,  // between the near journal and the near lobe
  NearBaseCircle,
  NearFlank,
  NearNose,
  GrooveNearMiddle,
  MiddleBaseCircle,
  MiddleFlank,
  MiddleNose,
  GrooveMiddleFar,
  FarBaseCircle,
  FarFlank,
  FarNose,
  ThinShaft,  // beyond the far lobe
  Bar,
  LowerSegment,
  Lip,
  SideWall,  // the top piece's side
  CylinderOutside,
  Rim,  // the outer cylinder's top
  CylinderInner,
};
inline constexpr int PartCount = 23;

enum class LobeRegion { BaseCircle, Flank, Nose };

// Lobes by slot: 0 near, 1 middle, 2 far.
Part LobePart(int lobe, LobeRegion region);
// The lobe a part belongs to, or -1.
int LobeOf(Part part);
// The groove before lobe `lobe` (0: by the journal, 1: near-middle, 2: middle-far).
Part GroovePart(int groove);
bool IsTopPiece(Part part);
bool IsCamshaft(Part part);
// Parts of one rigid piece that show one surface finish (a lobe's arcs):
// the eye is not asked to tell them apart.
bool SameBody(Part a, Part b);
std::string_view PartName(Part part);

// The first surface a ray meets: which solid (an index into scene.solids),
// the hit there and the point (world).
struct SurfaceHit {
  int solid = -1;
  Hit hit;
  Vec3 point;
};

Part PartOf(const Scene& scene, const SurfaceHit& s);

}  // namespace render
