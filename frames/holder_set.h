// The 36 hidden frame holders Image1 to Image36 and their decoded pictures.
//
// Invariants:
//  1. After Decode returns, every holder Image1 to Image36 holds a decoded
//     picture of FrameWidth x FrameHeight pixels; a layout that lacks a holder
//     or whose record or JPEG data is malformed makes Decode throw LayoutError
//     naming the holder.
//  2. All 36 pictures live in one block of pixel memory owned by the set; the
//     pictures handed out stay valid for as long as the set lives, and the
//     set's address may change (it is movable) without moving the pixels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "frames/layout_format.h"
#include "frames/picture.h"

namespace frames {

class PixelBlock;  // owns the pixel memory of all holders

class HolderSet {
 public:
  static HolderSet Decode(std::span<const std::uint8_t> layout);

  HolderSet(HolderSet&&) noexcept;
  HolderSet& operator=(HolderSet&&) noexcept;
  ~HolderSet();

  // The picture of holder Image`k`, k from 1 to FrameCount.
  const Picture& Holder(int k) const { return pictures_[static_cast<std::size_t>(k - 1)]; }

 private:
  HolderSet();
  std::unique_ptr<PixelBlock> memory_;
  std::array<Picture, FrameCount> pictures_{};
};

}  // namespace frames
