// PartMap: which part of the mechanism each pixel of a frame shows, found by
// casting one ray through the pixel's centre with the frames' camera.
//
// It is a build-time and test-time product (tests, pictures for people); the
// viewer never sees it.
//
// Invariants:
//  1. parts.size() == width * height, row after row; a pixel whose ray meets
//     nothing is Background.
//  2. The map is a pure function of the scene and the camera.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/parts.h"
#include "tools/ray_caster.h"
#include "tools/scene.h"

namespace render {

struct PartMap {
  int width = 0;
  int height = 0;
  std::vector<Part> parts;

  Part At(int x, int y) const { return parts[static_cast<std::size_t>(y) * width + x]; }
};

PartMap MapParts(const Scene& scene, const Camera& camera, int width, int height);

// 1 where the shaft would show if every lobe were a plain base circle: the
// shaft's outline, which a lobe's flank or nose may reach beyond.
std::vector<std::uint8_t> ShaftOutline(const Scene& scene, const Camera& camera, int width,
                                       int height);

// 1 where the point a pixel's centre shows lies in the key light's shadow
// (turned away from the light or with a solid between), 0 where it is lit or
// nothing is hit.
std::vector<std::uint8_t> KeyShadow(const Scene& scene, const Camera& camera, int width,
                                    int height);

}  // namespace render
