// Ray caster: renders a Scene through a pinhole camera into an RgbImage.
//
// Image space: pixel (0, 0) is the top-left corner of the picture, X to the
// right, Y down; a pixel's samples lie on an even n x n grid inside it.
//
// Invariants:
//  1. Every pixel is a pure function of the scene, the camera and its own
//     place: the result does not depend on the number of threads.
//  2. A pixel is the average of its samples' linear colours, then gamma
//     encoded; a sample whose ray hits nothing is black.
//  3. A point is lit when no solid lies between it and the light.
#pragma once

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

RgbImage RenderScene(const Scene& scene, const Camera& camera, const RenderSettings& settings);

}  // namespace render
