// Ray caster: renders a Scene through a pinhole camera into an RgbImage.
//
// Image space: pixel (0, 0) is the top-left corner of the picture, X to the
// right, Y down; a pixel's samples lie on an even n x n grid spread over two
// pixels' width around its centre, so neighbouring pixels blend a little.
//
// Invariants:
//  1. Every pixel is a pure function of the scene, the camera and its own
//     place: the result does not depend on the number of threads.
//  2. A pixel is the average of its samples' linear colours, then gamma
//     encoded; a sample whose ray hits nothing is black.
//  3. A point is lit by the key light when no solid lies between it and the
//     light.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/parts.h"
#include "tools/rgb_image.h"
#include "tools/scene.h"
#include "tools/vec3.h"

namespace render {

struct Camera {
  Vec3 eye;     // world
  Vec3 target;  // world, shown at the picture's centre
  Vec3 up{0.0, 0.0, 1.0};
  double vertical_fov = 0.0;  // radians
};

struct RenderSettings {
  int width = 640;
  int height = 480;
  int samples_per_axis = 2;
  int threads = 1;
};

// The camera all frames share.
Camera FrameCamera();

// The ray from the camera through point (px, py) of the picture (image space,
// pixels; a pixel's centre is at x + 0.5, y + 0.5).
Ray PictureRay(const Camera& camera, int width, int height, double px, double py);

std::optional<SurfaceHit> FirstHit(const Scene& scene, const Ray& ray);

RgbImage RenderScene(const Scene& scene, const Camera& camera, const RenderSettings& settings);

// One byte a pixel (image space): 1 where some sample of the pixel sees a
// solid of `material` or a point in that material's shadow, else 0. It shows
// where a part shapes the picture.
std::vector<std::uint8_t> Footprint(const Scene& scene, const Camera& camera,
                                    const RenderSettings& settings, Material material);

}  // namespace render
