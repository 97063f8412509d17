#include <windows.h>

#include <new>

#include "frames/pixel_block.h"

namespace frames {

// One committed allocation, page-aligned (64 KiB); large pages need a
// privilege ordinary users lack, so the block is made of ordinary pages.
PixelBlock::PixelBlock(std::size_t bytes) : size_(bytes) {
  data_ = static_cast<std::uint8_t*>(
      VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (data_ == nullptr) throw std::bad_alloc();
}

PixelBlock::~PixelBlock() {
  VirtualFree(data_, 0, MEM_RELEASE);
}

}  // namespace frames
