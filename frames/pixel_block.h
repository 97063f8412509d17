// PixelBlock: the one block of memory that holds every holder's pixels.
//
// Invariants:
//  1. On Linux the block starts on a 2 MiB boundary and is advised to be
//     backed by huge pages, so that its first touch, what start-up pays for
//     most, costs one fault per 2 MiB; only its tail beyond the last whole
//     2 MiB is made of ordinary pages, so no part of a huge page lies unused.
//     On Windows it is one allocation of ordinary pages, on a 64 KiB
//     boundary (large pages need a privilege users do not have).
//  2. The block is mapped for the object's whole life and unmapped once, by
//     the destructor; it never moves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace frames {

class PixelBlock {
 public:
  // Throws std::bad_alloc when the memory cannot be mapped.
  explicit PixelBlock(std::size_t bytes);
  ~PixelBlock();
  PixelBlock(const PixelBlock&) = delete;
  PixelBlock& operator=(const PixelBlock&) = delete;

  std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;  // mapped bytes, a whole number of ordinary pages
};

}  // namespace frames
