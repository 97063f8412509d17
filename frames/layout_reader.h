// Layout reader: checks a stored window layout (see layout_format.h) and
// finds each holder's entry, without decoding any picture.
//
// Invariants:
//  1. ParseLayout never reads outside the span it is given, whatever the
//     bytes; every defect is reported by throwing LayoutError whose message
//     names the holder concerned (or the entry's position when its name
//     cannot be read).
//  2. A ParsedLayout refers into the span it was parsed from and is valid as
//     long as those bytes are.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "frames/layout_format.h"

namespace frames {

struct HolderEntry {
  std::string name;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool hidden = false;
  std::span<const std::uint8_t> record;  // the whole PictureRecord
  std::span<const std::uint8_t> jpeg;    // its data
};

struct ParsedLayout {
  // by_holder[k - 1] is the entry of holder Image`k`.
  std::array<HolderEntry, FrameCount> by_holder;
  // stored[n] is the k of the n-th entry in storage.
  std::array<int, FrameCount> stored{};
};

ParsedLayout ParseLayout(std::span<const std::uint8_t> layout);

// The k of a holder name "Image1" .. "Image36"; 0 for any other name.
int HolderNumber(std::string_view name);

}  // namespace frames
