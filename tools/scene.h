// Scene: every solid of one frame and the part placements that texturing
// needs, built from the mechanism for one mode and Position.
//
// Invariants:
//  1. The camshaft solids, the outer cylinder and their order are the same
//     in frames p and p + 18; only the top piece's solids differ.
//  2. The top piece's solids are built from TappetDims in the part space of
//     PlaceTopPiece, so the picture's surfaces are those the kinematics and
//     the clearance checks use.
//  3. pieces[i] names the piece of the mechanism that solids[i] is; the two
//     vectors always have the same length.
#pragma once

#include <vector>

#include "tools/mechanism.h"
#include "tools/solids.h"

namespace render {

struct FramePose {
  int mode = 0;
  int position = 0;
  double nose_angle = 0.0;  // outer lobes, radians
  double depth = 0.0;       // top piece below rest
};

FramePose PoseOf(const Mechanism& m, int mode, int position);

// The pieces a solid can be: the part map (part_map.h) tells their surfaces
// apart.
enum class Piece {
  Journal,
  ShaftCore,  // the shaft inside the grooves
  ThinShaft,  // beyond the far lobe
  NearLobe,
  MiddleLobe,
  FarLobe,
  CylinderWall,
  CylinderRim,
  TopPieceDisc,  // the disc under the lower segments, with its side wall
  Bar,
  Lip,
};

// The lobe slot (0 near, 1 middle, 2 far) a piece is, or -1.
int LobeSlotOf(Piece piece);

struct Scene {
  Mechanism mechanism;
  FramePose pose;
  TopPiecePlacement top_piece;
  double shaft_turn = 0.0;  // the shaft's rotation about +X, radians
  std::vector<Solid> solids;
  std::vector<Piece> pieces;

  void Add(Piece piece, const Solid& solid) {
    pieces.push_back(piece);
    solids.push_back(solid);
  }
};

Scene BuildScene(const Mechanism& m, const FramePose& pose);

}  // namespace render
