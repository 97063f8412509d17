// PixelBlock: the one block of memory that holds every holder's pixels.
//
// Invariants:
//  1. The block starts on a 2 MiB boundary and spans whole 2 MiB pages, so
//     the kernel can back it with huge pages (it is advised to): the first
//     touch of fresh memory is what start-up pays for most.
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
  std::size_t size_ = 0;  // mapped bytes, a whole number of 2 MiB pages
};

}  // namespace frames
