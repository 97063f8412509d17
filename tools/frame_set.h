// Frame set: renders the 36 frames of the animation and encodes them.
//
// Frame index i shows mode i / 18 at Position i % 18 (see mechanism.h).
//
// Invariants:
//  1. Every frame is rendered by the same camera, light and settings; the
//     result is byte-for-byte the same whatever the number of threads.
#pragma once

#include <array>

#include "frames/layout_format.h"
#include "tools/layout_writer.h"
#include "tools/rgb_image.h"

namespace render {

// Frame `index` as a picture; `threads` share its rows.
RgbImage RenderFrame(int index, int threads);

// All 36 frames as JPEG files, by frame index; `threads` share the frames.
std::array<JpegFile, frames::FrameCount> RenderFrameSet(int threads);

}  // namespace render
