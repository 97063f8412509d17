// Layout writer: packs the 36 JPEG files into a stored window layout (the
// format is described in frames/layout_format.h).
//
// Invariants:
//  1. Every holder Image1 to Image36 gets one hidden entry at (0, 0), 640 x
//     480, whose PictureRecord carries jpeg_by_index[k - 1] unchanged.
//  2. Entries stand in StorageOrder.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frames/layout_format.h"

namespace render {

using JpegFile = std::vector<std::uint8_t>;

std::vector<std::uint8_t> PackLayout(const std::array<JpegFile, frames::FrameCount>& jpeg_by_index);

}  // namespace render
