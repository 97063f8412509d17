/*
 * Turns the mechanism and one pose into a flat list of solids in world space. The camshaft runs
 * along X through the world origin, the outer cylinder stands on a vertical axis at axis_x, and
 * the top piece is built in its own placement. Scene::Add keeps solids and pieces in step, and
 * BuildScene must set top_piece before AddTopPiece reads it.
 */
#include "tools/scene.h"

namespace render {
namespace {

constexpr Vec3 X{1.0, 0.0, 0.0};
constexpr Vec3 Z{0.0, 0.0, 1.0};
// Indexed by lobe slot, near to far. AddCamshaft and LobeSlotOf both rely on this order matching
// m.lobes.
constexpr Piece LobePieces[3] = {Piece::NearLobe, Piece::MiddleLobe, Piece::FarLobe};

// The core runs on beneath the lobes to the last one's far end, so the grooves are simply the gaps
// between lobes and have no solid of their own.
void AddCamshaft(const Mechanism& m, double nose_angle, Scene& out) {
  const ShaftDims& s = m.shaft;
  const Vec2 down = NoseDirection(nose_angle);
  const Vec3 turned{0.0, down.u, down.v};  // the outer noses' direction, square to X
  const Vec3 origin{0.0, 0.0, 0.0};
  out.Add(Piece::Journal, MakeCylinder(origin, X, turned, s.base_radius, s.journal_start,
                                       s.journal_end, Material::JournalFace));
  const double far_lobe_end = m.lobes.back().x_far;
  out.Add(Piece::ShaftCore, MakeCylinder(origin, X, turned, s.core_radius, s.journal_end,
                                         far_lobe_end, Material::Steel));
  out.Add(Piece::ThinShaft, MakeCylinder(origin, X, turned, s.thin_radius, far_lobe_end,
                                         s.shaft_end, Material::Steel));
  for (std::size_t i = 0; i < m.lobes.size(); ++i) {
    const LobeSlot& slot = m.lobes[i];
    // A slot's phase is subtracted, so a lobe of phase 0 points the same way as `turned`.
    const Vec2 n = NoseDirection(nose_angle - slot.phase);
    out.Add(LobePieces[i], MakeLobe(origin, X, {0.0, n.u, n.v}, m.profile(slot), slot.x_near,
                                    slot.x_far, Material::Steel));
  }
}

void AddOuterCylinder(const TappetDims& t, Scene& out) {
  const Vec3 axis{t.axis_x, 0.0, 0.0};
  const double band_low = t.rim_top - t.rim_height;
  out.Add(Piece::CylinderWall, MakeTube(axis, Z, X, t.bore_radius, t.wall_radius, t.cylinder_bottom,
                                        band_low, Material::GreenPaint));
  out.Add(Piece::CylinderRim, MakeTube(axis, Z, X, t.bore_radius, t.rim_radius, band_low, t.rim_top,
                                       Material::GreenPaint));
}

void AddTopPiece(const TappetDims& t, const TopPiecePlacement& place, Scene& out) {
  // Height 0 in part space is the bar's top. With bar_height 0.3 the segments lie at -0.3 and the
  // bar spans -0.31 to 0; the 0.01 overlap sinks the bar and lip into the disc, so no seam opens
  // between them.
  const double segments = -t.bar_height;
  out.Add(Piece::TopPieceDisc, MakeCylinder(place.origin, Z, place.u_axis, t.radius,
                                            segments - t.body_depth, segments, Material::TopPiece));
  out.Add(Piece::Bar, MakeBar(place.origin, Z, place.u_axis, t.radius, 0.5 * t.bar_width,
                              segments - 0.01, 0.0, Material::TopPiece));
  out.Add(Piece::Lip, MakeTube(place.origin, Z, place.u_axis, t.radius - t.lip_width, t.radius,
                               segments - 0.01, segments + t.lip_height, Material::TopPiece));
}

}  // namespace

int LobeSlotOf(Piece piece) {
  for (int i = 0; i < 3; ++i) {
    if (LobePieces[i] == piece) return i;
  }
  return -1;
}

FramePose PoseOf(const Mechanism& m, int mode, int position) {
  const double angle = NoseAngle(position);
  return {mode, position, angle, TopPieceDepth(m, mode, angle)};
}

Scene BuildScene(const Mechanism& m, const FramePose& pose) {
  Scene scene;
  scene.mechanism = m;
  scene.pose = pose;
  scene.top_piece = PlaceTopPiece(m, pose.mode, pose.depth);
  scene.shaft_turn = -pose.nose_angle;
  // Three shaft solids, three lobes, two tubes and three top piece solids make 11, so neither
  // vector has to grow.
  scene.solids.reserve(12);
  scene.pieces.reserve(12);
  AddCamshaft(m, pose.nose_angle, scene);
  AddOuterCylinder(m.tappet, scene);
  AddTopPiece(m.tappet, scene.top_piece, scene);
  return scene;
}

}  // namespace render
