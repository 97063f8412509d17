/*
 * Turns a frame's tones and its part map into figures on how well the mechanism can be made out.
 * Tones reduces a picture to one brightness per pixel, and Measure combines these with the map,
 * the shaft outline and the shadow mask of the same frame. Most figures come from selecting parts
 * into a mask and having Judge compare the mask's mean tone with that of the bodies it borders on.
 * A few others, such as hidden tips and nose clearance, are worked out from the mechanism's
 * geometry instead. BodyTones holds the neighbours' figures, so that the many judgements of one
 * frame share them.
 */
#include "tools/frame_figures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "tools/scene.h"

namespace render {
namespace {

using Mask = std::vector<std::uint8_t>;

// Masks, tones and maps are indexed with this fixed size, so the inputs must be 640 x 480 and
// stored row by row.
constexpr int W = 640;
constexpr int H = 480;

std::size_t At(int x, int y) {
  return static_cast<std::size_t>(y) * W + x;
}

Mask Select(const PartMap& map, const std::function<bool(Part)>& which) {
  Mask mask(map.parts.size(), 0);
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = which(map.parts[i]) ? 1 : 0;
  return mask;
}

// Averages only pixels whose eight neighbours are also in the mask, which keeps blended border
// pixels out of the tone. A 3 x 3 block counts its centre alone. A mask too thin for such pixels
// falls back to the mean of all of them, and an empty one gives 0.
double MeanTone(const Mask& mask, const std::vector<double>& tone) {
  double inner_sum = 0.0;
  double all_sum = 0.0;
  int inner = 0;
  int all = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      if (!mask[At(x, y)]) continue;
      all_sum += tone[At(x, y)];
      ++all;
      bool surrounded = x > 0 && y > 0 && x + 1 < W && y + 1 < H;
      for (int dy = -1; dy <= 1 && surrounded; ++dy) {
        for (int dx = -1; dx <= 1 && surrounded; ++dx) surrounded = mask[At(x + dx, y + dy)];
      }
      if (surrounded) {
        inner_sum += tone[At(x, y)];
        ++inner;
      }
    }
  }
  if (inner > 0) return inner_sum / inner;
  return all > 0 ? all_sum / all : 0.0;
}

int Count(const Mask& mask) {
  return static_cast<int>(std::count(mask.begin(), mask.end(), 1));
}

// Pixel pairs (4-neighbours) with one pixel in `a` and the other in `b`.
int BorderPairs(const Mask& a, const Mask& b) {
  // Counts pairs, not pixels: a pixel of `a` with neighbours in `b` on two sides adds 2.
  int pairs = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      if (!a[At(x, y)]) continue;
      if (x > 0 && b[At(x - 1, y)]) ++pairs;
      if (x + 1 < W && b[At(x + 1, y)]) ++pairs;
      if (y > 0 && b[At(x, y - 1)]) ++pairs;
      if (y + 1 < H && b[At(x, y + 1)]) ++pairs;
    }
  }
  return pairs;
}

// The size and mean tone of each part's body (the parts SameBody joins),
// found once per frame: every region judged asks them of its neighbours.
class BodyTones {
 public:
  // Keeps references only, so the map and the tones must outlive this object and stay unchanged
  // while it is in use.
  BodyTones(const PartMap& map, const std::vector<double>& tone) : map_(map), tone_(tone) {}

  struct Body {
    int pixels = 0;
    double tone = 0.0;
  };
  const Body& Of(Part part) {
    std::optional<Body>& body = bodies_[static_cast<std::size_t>(part)];
    // The first request for a part scans the whole picture; later ones return the stored result.
    if (!body) {
      const Mask mask = Select(map_, [&](Part q) { return SameBody(q, part); });
      body = Body{Count(mask), MeanTone(mask, tone_)};
    }
    return *body;
  }

 private:
  const PartMap& map_;
  const std::vector<double>& tone_;
  std::array<std::optional<Body>, PartCount> bodies_{};
};

// How a region of `body`'s parts stands out from the parts around it.
Seen Judge(const PartMap& map, const std::vector<double>& tone, const Mask& region, Part body,
           BodyTones& bodies) {
  // Finds the bordering parts, then takes the smallest tone difference to any that matters, since
  // a region is only as distinct as its closest neighbour allows. An empty region returns early
  // with the defaults of Seen.
  Seen seen;
  seen.pixels = Count(region);
  if (seen.pixels == 0) return seen;
  seen.tone = MeanTone(region, tone);
  std::array<int, PartCount> pairs{};
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      if (!region[At(x, y)]) continue;
      const auto touch = [&](int nx, int ny) {
        // Steps that leave the picture or stay in the region are no border.
        if (nx < 0 || ny < 0 || nx >= W || ny >= H || region[At(nx, ny)]) return;
        ++pairs[static_cast<int>(map.At(nx, ny))];
      };
      touch(x - 1, y);
      touch(x + 1, y);
      touch(x, y - 1);
      touch(x, y + 1);
    }
  }
  for (int p = 0; p < PartCount; ++p) {
    const Part other = static_cast<Part>(p);
    // Short borders are passed over, and so are parts of the region's own body, whose similar tone
    // would otherwise hide how the body stands out.
    if (pairs[static_cast<std::size_t>(p)] < NeighbourBorderPairs || SameBody(other, body))
      continue;
    const BodyTones::Body& neighbour = bodies.Of(other);
    if (neighbour.pixels < VisiblePixels) continue;
    const double contrast = std::abs(seen.tone - neighbour.tone);
    // If no neighbour qualifies, the contrast keeps the initial value it has in Seen, and that
    // value decides the test below.
    if (contrast < seen.contrast) {
      seen.contrast = contrast;
      seen.closest = other;
    }
  }
  seen.visible = seen.pixels >= VisiblePixels && seen.contrast >= ToneStep;
  return seen;
}

// Looks at the triangle in the top left corner where x + y is below CornerReach. A reach of 3
// would take rows of 3, 2 and 1 pixels, 6 in all.
double CornerShare(const PartMap& map, const std::function<bool(Part)>& which) {
  int hit = 0;
  int total = 0;
  for (int y = 0; y < CornerReach; ++y) {
    for (int x = 0; x + y < CornerReach; ++x) {
      hit += which(map.At(x, y)) ? 1 : 0;
      ++total;
    }
  }
  return static_cast<double>(hit) / total;
}

// Where a world point appears in the picture (pixel), or false behind the eye.
bool Project(const Camera& camera, Vec3 point, double& px, double& py) {
  const Vec3 forward = Normalized(camera.target - camera.eye);
  const Vec3 right = Normalized(Cross(forward, camera.up));
  const Vec3 up = Cross(right, forward);
  const Vec3 d = point - camera.eye;
  const double depth = Dot(d, forward);
  // Also keeps the divisions below from meeting a zero depth.
  if (depth <= 0.0) return false;
  // The height of one pixel on a plane at distance 1 from the eye. It serves both axes, so pixels
  // are square.
  const double pixel = 2.0 * std::tan(0.5 * camera.vertical_fov) / H;
  px = 0.5 * W + Dot(d, right) / depth / pixel;
  // Subtracted because rows count downwards while the camera's up vector points upwards.
  py = 0.5 * H - Dot(d, up) / depth / pixel;
  return true;
}

// Share of the lobe's lowest line (its outline's lowest point, along the
// lobe's width) that a top piece part covers in the picture.
double TipHidden(const Mechanism& m, const FramePose& pose, const PartMap& map, int lobe) {
  const LobeSlot& slot = m.lobes[static_cast<std::size_t>(lobe)];
  // The distance from the shaft axis to the outline's lowest point at this nose angle; the samples
  // below lie straight under the axis, at y = 0.
  const double reach = m.shaft.base_radius + SlotLift(m, slot, pose.nose_angle);
  int hidden = 0;
  int seen = 0;
  for (int i = 0; i <= 20; ++i) {
    // Takes 21 points from 5 % to 95 % of the lobe's width, so its very edges do not count.
    const double x = slot.x_near + (slot.x_far - slot.x_near) * (0.05 + 0.9 * i / 20.0);
    double px = 0.0;
    double py = 0.0;
    // Points that fall outside the picture count neither as hidden nor as seen. If none is left,
    // the share is 0.
    if (!Project(FrameCamera(), {x, 0.0, -reach}, px, py)) continue;
    const int ix = static_cast<int>(px);
    const int iy = static_cast<int>(py);
    if (ix < 0 || iy < 0 || ix >= W || iy >= H) continue;
    ++seen;
    hidden += IsTopPiece(map.At(ix, iy)) ? 1 : 0;
  }
  return seen > 0 ? static_cast<double>(hidden) / seen : 0.0;
}

// The smallest height of a lobe's nose arc above the top piece's upper
// surface, over the lobe's width.
double NoseClearance(const Mechanism& m, const FramePose& pose, const TopPiecePlacement& place,
                     int lobe) {
  const LobeSlot& slot = m.lobes[static_cast<std::size_t>(lobe)];
  const LobeProfile profile = m.profile(slot);
  const Vec2 nose = NoseDirection(pose.nose_angle - slot.phase);
  // The nose direction turned by a quarter turn. Together they carry profile points, given
  // relative to the nose, into the shaft's y and z.
  const Vec2 side{-nose.v, nose.u};
  double lowest = 1e9;
  for (int k = -20; k <= 20; ++k) {
    // Sweeps the direction of the normal from one end of the nose arc to the other in 41 steps,
    // with the nose tip at k = 0.
    const Vec2 q = profile.PointAtNormal(profile.nose_end() * k / 20.0);
    const double y = nose.u * q.u + side.u * q.v;
    const double z = nose.v * q.u + side.v * q.v;
    for (int i = 0; i <= 10; ++i) {
      const double x = slot.x_near + (slot.x_far - slot.x_near) * i / 10.0;
      // The height is compared in the top piece's own frame, so a tilted piece is measured along
      // its own z axis.
      const Vec3 part = place.ToPart({x, y, z});
      const double surface = TopSurfaceHeight(m.tappet, part.x, part.y);
      // Heights of -1e8 or less are taken to mean that there is no surface at that spot. If this
      // holds for every sample, the result stays at 1e9.
      if (surface > -1e8) lowest = std::min(lowest, part.z - surface);
    }
  }
  return lowest;
}

}  // namespace

Seen JudgePart(const PartMap& map, const std::vector<double>& tone, Part part) {
  BodyTones bodies(map, tone);
  return Judge(map, tone, Select(map, [&](Part q) { return q == part; }), part, bodies);
}

// Of the corner pixels that show background in `reference`, the share that the near nose covers in
// `map`. With no such pixel the share is 0.
double CornerCover(const PartMap& reference, const PartMap& map) {
  int open = 0;
  int covered = 0;
  for (int y = 0; y < CornerHeight; ++y) {
    for (int x = 0; x < CornerWidth; ++x) {
      if (reference.At(x, y) != Part::Background) continue;
      ++open;
      covered += map.At(x, y) == Part::NearNose ? 1 : 0;
    }
  }
  return open > 0 ? static_cast<double>(covered) / open : 0.0;
}

std::vector<double> Tones(const frames::Picture& p) {
  std::vector<double> tone(static_cast<std::size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const std::uint8_t* px = p.pixels + y * p.pitch + x * frames::BytesPerPixel;
      // Bytes are stored blue, green, red. The weights add up to 1, so tones stay within 0 to 255.
      tone[static_cast<std::size_t>(y) * p.width + x] =
          0.299 * px[2] + 0.587 * px[1] + 0.114 * px[0];
    }
  }
  return tone;
}

FrameFigures Measure(int index, const std::vector<double>& tone) {
  return Measure(index, tone, MapFrame(index));
}

FrameFigures Measure(int index, const std::vector<double>& tone, const FrameMaps& maps) {
  const Mechanism m;
  // The index counts through all positions of mode 0 first: with 18 positions, index 32 is mode 1,
  // Position 14.
  const FramePose pose = PoseOf(m, index / Positions, index % Positions);
  const Scene scene = BuildScene(m, pose);
  FrameFigures f;
  // The result owns a copy of the part map. The references below point into that copy, so f.map
  // must not be replaced while they are in use.
  f.map = maps.parts;
  const PartMap& map = f.map;
  BodyTones bodies(map, tone);
  const auto judge_part = [&](Part part) {
    return Judge(map, tone, Select(map, [&](Part q) { return q == part; }), part, bodies);
  };
  const Mask& outline = maps.outline;
  const Mask top_piece = Select(map, IsTopPiece);
  const Mask bar = Select(map, [](Part p) { return p == Part::Bar; });
  const Mask segments =
      Select(map, [](Part p) { return p == Part::LowerSegment || p == Part::Lip; });

  // Per column, the lowest row of the shaft's outline.
  std::array<int, W> outline_bottom{};
  // -1 marks a column the outline does not reach. The rows are visited downwards, so the last one
  // written is the lowest.
  outline_bottom.fill(-1);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      if (outline[At(x, y)]) outline_bottom[static_cast<std::size_t>(x)] = y;
    }
  }

  for (int lobe = 0; lobe < 3; ++lobe) {
    const auto i = static_cast<std::size_t>(lobe);
    const Part nose = LobePart(lobe, LobeRegion::Nose);
    const Mask nose_mask = Select(map, [&](Part p) { return p == nose; });
    f.nose[i] = Judge(map, tone, nose_mask, nose, bodies);
    f.lobe[i] =
        Judge(map, tone, Select(map, [&](Part p) { return LobeOf(p) == lobe; }), nose, bodies);
    f.groove[i] = judge_part(GroovePart(lobe));
    f.nose_on_bar[i] = BorderPairs(nose_mask, bar);
    f.nose_on_segments[i] = BorderPairs(nose_mask, segments);
    f.nose_on_top_piece[i] = BorderPairs(nose_mask, top_piece);
    f.tip_hidden[i] = TipHidden(m, pose, map, lobe);
    f.nose_clearance[i] = NoseClearance(m, pose, scene.top_piece, lobe);

    Mask below(map.parts.size(), 0);
    int columns = 0;
    int over = 0;
    f.nose_lowest[i] = -1;
    for (int x = 0; x < W; ++x) {
      int nose_bottom = -1;
      for (int y = 0; y < H; ++y) {
        const Part p = map.At(x, y);
        if (p == nose) nose_bottom = y;
        // Only columns that the outline reaches count, since elsewhere there is no lower edge to
        // be below.
        if (LobeOf(p) == lobe && !outline[At(x, y)] &&
            y > outline_bottom[static_cast<std::size_t>(x)] &&
            outline_bottom[static_cast<std::size_t>(x)] >= 0) {
          below[At(x, y)] = 1;
          f.below_outline_reach[i] =
              std::max(f.below_outline_reach[i], y - outline_bottom[static_cast<std::size_t>(x)]);
        }
      }
      if (nose_bottom < 0) continue;
      f.nose_lowest[i] = std::max(f.nose_lowest[i], nose_bottom);
      ++columns;
      // Searches downwards from the lowest nose pixel and stops at the first hit, so a column
      // counts once at most. If 30 of 40 nose columns have the top piece somewhere beneath, the
      // share is 0.75.
      for (int y = nose_bottom + 1; y < H; ++y) {
        if (top_piece[At(x, y)]) {
          ++over;
          break;
        }
      }
    }
    f.nose_over_top_piece[i] = columns > 0 ? static_cast<double>(over) / columns : 0.0;
    f.below_outline[i] = Judge(map, tone, below, nose, bodies);
  }

  f.thin_shaft = judge_part(Part::ThinShaft);
  for (int x = 0; x < W; ++x) {
    f.thin_shaft_at_edge +=
        (map.At(x, 0) == Part::ThinShaft) + (map.At(x, H - 1) == Part::ThinShaft);
  }
  for (int y = 0; y < H; ++y) {
    f.thin_shaft_at_edge +=
        (map.At(0, y) == Part::ThinShaft) + (map.At(W - 1, y) == Part::ThinShaft);
  }

  f.corner_near_nose = CornerShare(map, [](Part p) { return p == Part::NearNose; });
  f.corner_near_lobe = CornerShare(map, [](Part p) { return LobeOf(p) == 0; });

  f.bar = judge_part(Part::Bar);
  f.lower_segment = judge_part(Part::LowerSegment);
  f.lip = judge_part(Part::Lip);
  f.side_wall = judge_part(Part::SideWall);
  f.rim = judge_part(Part::Rim);

  const Mask& shadow = maps.shadow;
  const auto shadowed = [&](Part part) {
    Mask m2 = Select(map, [&](Part p) { return p == part; });
    // Keeps the part's pixels that the shadow mask marks as well; both run in the same pixel
    // order.
    for (std::size_t k = 0; k < m2.size(); ++k) m2[k] = m2[k] && shadow[k];
    return m2;
  };
  const Mask bar_dark = shadowed(Part::Bar);
  const Mask lower_dark = shadowed(Part::LowerSegment);
  f.bar_shadowed = MeanTone(bar_dark, tone);
  f.bar_shadowed_pixels = Count(bar_dark);
  f.lower_segment_shadowed = MeanTone(lower_dark, tone);
  f.lower_segment_shadowed_pixels = Count(lower_dark);

  const auto plain = static_cast<int>(std::count_if(map.parts.begin(), map.parts.end(), [](Part p) {
    return p == Part::Background || p == Part::CylinderOutside;
  }));
  f.plain_share = static_cast<double>(plain) / static_cast<double>(map.parts.size());

  const Mask outside = Select(map, [](Part p) { return p == Part::CylinderOutside; });
  // Starting with the bounds crossed lets the first pixel set both. Without any such pixel they
  // stay at 640 and -1, the bands below select nothing and both tones are 0.
  int left = W;
  int right = -1;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      if (!outside[At(x, y)]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  // A cylinder from column 100 to 499 is 400 wide, so the bands are columns 100 to 199 and 400 to
  // 499. At least one column is taken when it is narrower than four.
  const int quarter = std::max(1, (right - left + 1) / 4);
  const auto band = [&](int from, int to) {
    Mask m2 = outside;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        if (x < from || x >= to) m2[At(x, y)] = 0;
      }
    }
    return MeanTone(m2, tone);
  };
  f.cylinder_left = band(left, left + quarter);
  f.cylinder_right = band(right + 1 - quarter, right + 1);
  return f;
}

}  // namespace render
