// FrameMaps: what the renderer knows of one frame besides its pixels, for
// the tests that judge the whole frame set: which part each pixel's centre
// shows, where the shaft's outline lies, what the key light leaves in shadow
// and which pixels the top piece shapes at the frames' own samples.
//
// The build's one rendering writes the maps of all 36 frames beside the
// stored layout (render_frames --maps), so a test reads them instead of
// casting every ray again; the file is rebuilt with the frames, so it cannot
// fall behind the renderer.
//
// File form: "FMAP", then width, height and frame count as 32-bit
// little-endian integers, then per frame in index order width * height part
// bytes (the Part's value) followed by width * height flag bytes (FlagBits).
//
// Invariants:
//  1. Every mask has parts.parts.size() bytes, each 0 or 1, row after row.
//  2. MapFrame is a pure function of the frame index: the same maps on every
//     build and whatever the number of threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/part_map.h"

namespace render {

struct FrameMaps {
  PartMap parts;
  std::vector<std::uint8_t> outline;    // ShaftOutline
  std::vector<std::uint8_t> shadow;     // KeyShadow
  std::vector<std::uint8_t> top_piece;  // Footprint of the top piece, the frames' samples
};

// Casts the rays of frame `index` (mode index / 18, Position index % 18).
FrameMaps MapFrame(int index);

// The maps of all 36 frames, by frame index; `threads` share the frames.
std::vector<FrameMaps> MapFrameSet(int threads);

std::vector<std::uint8_t> PackFrameMaps(const std::vector<FrameMaps>& maps);

// The maps of every frame in `bytes`; nothing where the bytes are not of the
// form above (wrong tag, sizes that disagree, a part value out of range).
std::optional<std::vector<FrameMaps>> UnpackFrameMaps(const std::vector<std::uint8_t>& bytes);

// Reads and unpacks the file at `path`; nothing where it cannot.
std::optional<std::vector<FrameMaps>> ReadFrameMaps(const std::string& path);

}  // namespace render
