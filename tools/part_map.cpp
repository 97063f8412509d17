/*
 * Casts a ray through each pixel's centre and stores one fact about its first hit: the part it
 * lies on, whether the shaft is there at all, or whether the key light misses it. The three
 * functions fill row-major buffers the same way, so for equal sizes and cameras their results line
 * up pixel for pixel.
 */
#include "tools/part_map.h"

#include "tools/shading.h"

namespace render {
PartMap MapParts(const Scene& scene, const Camera& camera, int width, int height) {
  PartMap map{width, height,
              std::vector<Part>(static_cast<std::size_t>(width) * height, Part::Background)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Ray ray = PictureRay(camera, width, height, x + 0.5, y + 0.5);
      if (const auto s = FirstHit(scene, ray)) {
        map.parts[static_cast<std::size_t>(y) * width + x] = PartOf(scene, *s);
      }
    }
  }
  return map;
}

std::vector<std::uint8_t> ShaftOutline(const Scene& scene, const Camera& camera, int width,
                                       int height) {
  Scene bare;
  bare.mechanism = scene.mechanism;
  for (std::size_t i = 0; i < scene.solids.size(); ++i) {
    const Solid& s = scene.solids[i];
    const Piece piece = scene.pieces[i];
    // A lobe becomes a cylinder of base radius over the same stretch of the axis. The mask only
    // asks whether something is hit, so the piece given here does not affect it.
    if (LobeSlotOf(piece) >= 0) {
      bare.Add(Piece::ShaftCore,
               MakeCylinder(s.origin, s.axis, s.across_s, scene.mechanism.shaft.base_radius,
                            s.h_low, s.h_high, s.material));
    } else if (piece == Piece::Journal || piece == Piece::ShaftCore || piece == Piece::ThinShaft) {
      // Tappet and outer cylinder solids are left out, so the mask is 1 even where they would hide
      // the shaft.
      bare.Add(piece, s);
    }
  }
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Ray ray = PictureRay(camera, width, height, x + 0.5, y + 0.5);
      mask[static_cast<std::size_t>(y) * width + x] = FirstHit(bare, ray) ? 1 : 0;
    }
  }
  return mask;
}

std::vector<std::uint8_t> KeyShadow(const Scene& scene, const Camera& camera, int width,
                                    int height) {
  const Vec3 light = LightDirection();
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Ray ray = PictureRay(camera, width, height, x + 0.5, y + 0.5);
      const auto s = FirstHit(scene, ray);
      if (!s) continue;
      // A surface turned away needs no second ray. The start is lifted off the surface because
      // FirstHit searches from distance zero and could meet the same surface again.
      const bool shadowed = Dot(s->hit.normal, light) <= 0.0 ||
                            FirstHit(scene, {s->point + s->hit.normal * 1e-5, light}).has_value();
      mask[static_cast<std::size_t>(y) * width + x] = shadowed ? 1 : 0;
    }
  }
  return mask;
}

}  // namespace render
