// Shading: the colour a lit surface point shows the camera.
//
// Colours are linear RGB in [0, 1] per channel (x, y, z of a Vec3); the
// caller applies the display gamma after averaging the samples of a pixel.
//
// Invariants:
//  1. The key light is one distant light from the front left and above, the
//     same for every frame, and casts shadows; a weak fill from the front
//     right casts none. A point in the key light's shadow gets only the fill
//     and the ambient share, so the side turned away from the key reads dark.
//  2. Surface patterns (the top piece's grain, the marks on the journal's end
//     face) are functions of the point in its own part's space, so they move
//     with the part and never crawl over it.
//  3. Shade is a pure function of its arguments.
//  4. Each part has its own finish (parts.h): the top piece's bar, lower
//     segments, lips and side wall, and the outer cylinder's outside, rim and
//     inner wall, differ in tone so that the eye can tell them apart. Only
//     the top piece is grainy.
#pragma once

#include "tools/parts.h"
#include "tools/scene.h"
#include "tools/solids.h"
#include "tools/vec3.h"

namespace render {

// Direction toward the key light (world, unit).
Vec3 LightDirection();

// `point` is the hit point (world), `to_eye` the unit direction back toward
// the camera, `lit` whether the light reaches the point.
Vec3 Shade(const Scene& scene, Part part, const Hit& hit, Vec3 point, Vec3 to_eye, bool lit);

// The top piece's grain at a point of its part space: a factor around 1.
double Grain(Vec3 part_point);

}  // namespace render
