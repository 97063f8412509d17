// The 36 hidden frame holders Image1 to Image36 and their decoded pictures,
// and the decoding that fills them on worker threads.
//
// Invariants:
//  1. A HolderSet exists only complete: every holder Image1 to Image36 holds a
//     decoded picture of FrameWidth x FrameHeight pixels. A layout that lacks
//     a holder or whose record or JPEG data is malformed yields no set but a
//     LayoutError naming the holder; when several holders are bad, the
//     lowest-numbered one, whatever order the threads met them in.
//  2. All 36 pictures live in one block of pixel memory owned by the set, each
//     decoded straight into its place there, once; the pictures handed out
//     stay valid for as long as the set lives, and the set's address may
//     change (it is movable) without moving the pixels.
//  3. HolderDecoding starts its workers when it is made and returns at once;
//     Finish joins every one of them, so no thread it started outlives it.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "frames/layout_format.h"
#include "frames/picture.h"

namespace frames {

class PixelBlock;  // owns the pixel memory of all holders

class HolderSet {
 public:
  // Decodes every holder and returns when all are done (HolderDecoding's
  // workers, then Finish).
  static HolderSet Decode(std::span<const std::uint8_t> layout);

  HolderSet(HolderSet&&) noexcept;
  HolderSet& operator=(HolderSet&&) noexcept;
  ~HolderSet();

  // The picture of holder Image`k`, k from 1 to FrameCount.
  const Picture& Holder(int k) const { return pictures_[static_cast<std::size_t>(k - 1)]; }

 private:
  friend class HolderDecoding;
  HolderSet();
  std::unique_ptr<PixelBlock> memory_;
  std::array<Picture, FrameCount> pictures_{};
};

// The holders being decoded: one worker per processor core (at most one per
// frame) takes the frames one after another, while the thread that made the
// decoding does other work, such as opening the display.
class HolderDecoding {
 public:
  // `layout` must stay valid until Finish returns. Never throws: a malformed
  // layout, or a block that cannot be mapped, is reported by Finish.
  // `when_decoded`, if given, runs once, on the thread that ends the last
  // frame, as soon as every frame is decoded or has failed: the moment the
  // layout's bytes are no longer needed.
  explicit HolderDecoding(std::span<const std::uint8_t> layout,
                          std::function<void()> when_decoded = {});
  ~HolderDecoding();
  HolderDecoding(const HolderDecoding&) = delete;
  HolderDecoding& operator=(const HolderDecoding&) = delete;

  // Decodes on the calling thread whatever frames no worker has begun yet,
  // joins the workers, and returns the complete set or throws the LayoutError
  // of invariant 1. Called once.
  HolderSet Finish();

 private:
  struct Work;
  std::unique_ptr<Work> work_;
  std::vector<std::thread> workers_;
};

}  // namespace frames
