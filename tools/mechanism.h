// The valve-train mechanism: camshaft, lobes and two-mode bucket tappet, its
// dimensions and its kinematics.
//
// World space (see vec3.h): the shaft axis is the X axis; the tappet's axis is
// vertical, under the middle lobe. Part space of the top piece: origin on the
// tappet axis at the top of the bar, U along the bar, V across it, W up.
//
// Invariants:
//  1. The shaft turns counterclockwise as seen from its near end (a negative
//     rotation about +X); the nose angle is measured from straight down in
//     that sense. The outer lobes' noses point straight down at Position 14
//     and the angle grows by 20 degrees a Position.
//  2. The top piece's depth is the largest lift of the lobes that stand over
//     its bar: all three in mode 0, the middle lobe alone in mode 1. So the
//     bar always touches the lobe that pushes it, and never cuts into one.
//  3. The middle lobe is the outer lobes' smaller sibling, turned 10 degrees
//     back against the rotation; its lift never exceeds theirs.
#pragma once

#include <array>

#include "tools/lobe_profile.h"
#include "tools/vec3.h"

namespace render {

inline constexpr int Positions = 18;
inline constexpr int Modes = 2;

// Shaft, in world units.
struct ShaftDims {
  double base_radius = 1.6;    // lobe base circles and the near journal alike
  double journal_start = 0.9;  // the near journal's flat end face, where the shaft begins
  double journal_end = 1.7;    // the journal spans X from journal_start to here
  double core_radius = 1.15;   // the shaft in the grooves and the gap by the journal
  double thin_radius = 1.0;    // the shaft beyond the far lobe
  double shaft_end = 24.0;     // well beyond the picture's upper right edge
};

struct LobeSlot {
  double x_near = 0.0;
  double x_far = 0.0;
  double phase = 0.0;  // nose angle behind the outer lobes', radians
  bool outer = true;
};

struct TappetDims {
  double axis_x = 5.6;
  double radius = 3.75;            // top piece disc
  double bar_width = 3.1;          // across the bar: the outer lobes' contact slides 1.5 either way
  double bar_height = 1.0;         // bar top above the lower segments
  double lip_width = 0.25;         // radial width of the lips
  double lip_height = 0.25;        // lip top above the lower segments
  double body_depth = 3.0;         // from the lower segments down to the skirt's end
  double bore_radius = 3.85;       // outer cylinder, inside
  double wall_radius = 4.3;        // outer cylinder, outside
  double rim_radius = 4.6;         // the raised rim, outside
  double rim_top = -2.95;          // Z of the outer cylinder's top (the rim)
  double rim_height = 0.45;        // the rim's band below its top
  double cylinder_bottom = -14.0;  // Z where the outer cylinder ends, out of sight
};

struct Mechanism {
  ShaftDims shaft;
  TappetDims tappet;
  std::array<LobeSlot, 3> lobes{{
      {2.2, 3.8, 0.0, true},
      {4.5, 6.7, Radians(10.0), false},
      {7.4, 9.0, 0.0, true},
  }};

  LobeProfile outer_profile() const;
  LobeProfile middle_profile() const;
  LobeProfile profile(const LobeSlot& slot) const {
    return slot.outer ? outer_profile() : middle_profile();
  }

  // Z of the bar top when the top piece is at rest.
  double bar_top_at_rest() const { return -shaft.base_radius; }
};

// Outer lobes' nose angle at `position`, radians, in [0, 2 pi).
double NoseAngle(int position);

// The direction a lobe's nose points when its nose angle is `angle` (world
// Y and Z, in that order).
Vec2 NoseDirection(double angle);

// Lift of `slot`'s lobe when the outer noses stand at `nose_angle`.
double SlotLift(const Mechanism& m, const LobeSlot& slot, double nose_angle);

// How far the top piece stands below its rest place.
double TopPieceDepth(const Mechanism& m, int mode, double nose_angle);

// Height (part space W) of the top piece's upper surface at part point
// (u, v); a very large negative number outside the disc.
double TopSurfaceHeight(const TappetDims& t, double u, double v);

// Part space of the top piece for `mode`: where part point (u, v, w) lies in
// the world when the top piece stands `depth` below rest.
struct TopPiecePlacement {
  Vec3 origin;  // world
  Vec3 u_axis;  // world direction of U (along the bar)
  Vec3 v_axis;  // world direction of V

  Vec3 ToWorld(Vec3 part) const;
  Vec3 ToPart(Vec3 world) const;
};
TopPiecePlacement PlaceTopPiece(const Mechanism& m, int mode, double depth);

}  // namespace render
