// FrameFigures: what one frame shows of each part of the mechanism, measured
// from the renderer's part map and masks and the frame's decoded pixels. The frames'
// visibility tests and the figures tool read them.
//
// A region of the picture counts as visible when it has at least
// VisiblePixels pixels in the part map and its mean tone in the decoded
// frame differs by at least ToneStep levels from that of every neighbouring
// part (one of another body with at least VisiblePixels pixels and at least
// NeighbourBorderPairs pixel pairs along their common border): a part the eye cannot
// tell from its neighbours does not count.
//
// Invariants:
//  1. Tones are luma, 0.299 R + 0.587 G + 0.114 B, of the decoded frame.
//  2. A mean tone is taken over a region's inner pixels (all eight
//     neighbours in the region), away from the blend at its edges; a region
//     with no inner pixel uses all its pixels.
//  3. Measure is a pure function of the frame index and the tones.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frames/picture.h"
#include "tools/frame_maps.h"
#include "tools/part_map.h"

namespace render {

inline constexpr int VisiblePixels = 150;
inline constexpr double ToneStep = 12.0;
inline constexpr int NeighbourBorderPairs = 10;

// The top left corner: pixels with x + y below this.
inline constexpr int CornerReach = 120;

struct Seen {
  int pixels = 0;
  double tone = 0.0;
  // Smallest tone difference to a neighbouring part (255 with none), and
  // that part.
  double contrast = 255.0;
  Part closest = Part::Background;
  bool visible = false;
};

struct FrameFigures {
  std::array<Seen, 3> nose{};    // by lobe: near, middle, far
  std::array<Seen, 3> lobe{};    // whole lobes
  std::array<Seen, 3> groove{};  // before each lobe: by the journal, near-middle, middle-far
  Seen thin_shaft;
  int thin_shaft_at_edge = 0;  // its pixels on the picture's border

  // Lobe pixels below the shaft's outline, by lobe, and how far below at most.
  std::array<Seen, 3> below_outline{};
  std::array<int, 3> below_outline_reach{};

  // Pixel pairs along the border of a nose and the top piece's parts.
  std::array<int, 3> nose_on_bar{};
  std::array<int, 3> nose_on_segments{};  // lower segments and lips
  std::array<int, 3> nose_on_top_piece{};
  // How far each nose stands above the top piece's upper surface at its
  // lowest (world units; 0 where it presses on it).
  std::array<double, 3> nose_clearance{};
  // Share of a nose's columns where the top piece shows below the nose.
  std::array<double, 3> nose_over_top_piece{};
  // Lowest row (image Y) of each nose, -1 where none shows.
  std::array<int, 3> nose_lowest{};
  // Share of each lobe's lowest line (the generator of its outline nearest
  // the top piece) that the top piece hides.
  std::array<double, 3> tip_hidden{};

  double corner_near_nose = 0.0;  // share of the top left corner
  double corner_near_lobe = 0.0;

  Seen bar, lower_segment, lip, side_wall, rim;
  // Mean tone of the bar's and the lower segments' pixels that lie in the key
  // light's shadow (the shaft's shadow on the top piece), and their counts.
  double bar_shadowed = 0.0;
  int bar_shadowed_pixels = 0;
  double lower_segment_shadowed = 0.0;
  int lower_segment_shadowed_pixels = 0;

  // Share of the picture that shows only the outer cylinder's plain outside
  // or nothing at all.
  double plain_share = 0.0;
  // Mean tone of the outer cylinder's outside in the left and right quarters
  // of its width.
  double cylinder_left = 0.0;
  double cylinder_right = 0.0;

  PartMap map;
};

// How `part`'s pixels in `map` stand out from the parts around them, by
// the tones of a frame of the map's size.
Seen JudgePart(const PartMap& map, const std::vector<double>& tone, Part part);

// The top left corner block that the near lobe's nose reaches into.
inline constexpr int CornerWidth = 150;
inline constexpr int CornerHeight = 100;

// Of the corner block's pixels that show background in `reference`, the
// share that shows the near lobe's nose in `map`.
double CornerCover(const PartMap& reference, const PartMap& map);

// A decoded frame's luma, width * height, row after row.
std::vector<double> Tones(const frames::Picture& picture);

// `tone`: the decoded frame's luma, width * height, row after row; `maps`:
// the frame's maps as the build wrote them.
FrameFigures Measure(int index, const std::vector<double>& tone, const FrameMaps& maps);
// The same with the maps cast afresh.
FrameFigures Measure(int index, const std::vector<double>& tone);

}  // namespace render
