// JPEG decoder: decodes one frame's JPEG file straight into its place in the
// pixel block, as B, G, R, X bytes.
//
// Invariants:
//  1. On success exactly FrameHeight rows of `pitch` bytes from `pixels` are
//     written, each with FrameWidth pixels; nothing else is touched.
//  2. A file that is not a FrameWidth x FrameHeight JPEG, or that fails to
//     decode, throws LayoutError naming `holder`; no failure is left silent.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace frames {

void DecodeFrame(std::span<const std::uint8_t> jpeg, const std::string& holder,
                 std::uint8_t* pixels, int pitch);

}  // namespace frames
