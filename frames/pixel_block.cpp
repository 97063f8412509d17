#include "frames/pixel_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace frames {
namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t n, std::size_t unit) {
  return (n + unit - 1) / unit * unit;
}

}  // namespace

PixelBlock::PixelBlock(std::size_t bytes)
    : size_(RoundUp(bytes, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)))) {
  // Map one huge page more than needed, then give back the ends so that what
  // stays starts on a 2 MiB boundary.
  const std::size_t reserve = size_ + HugePage;
  void* raw = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = RoundUp(start, HugePage);
  const std::size_t head = aligned - start;
  const std::size_t tail = reserve - head - size_;
  if (head != 0) munmap(raw, head);
  if (tail != 0) munmap(reinterpret_cast<void*>(aligned + size_), tail);
  data_ = reinterpret_cast<std::uint8_t*>(aligned);
  // Only advice: without transparent huge pages the block still works. The
  // kernel backs only whole, aligned 2 MiB ranges with huge pages, so the
  // tail stays in ordinary pages and costs no more than it holds.
  madvise(data_, size_, MADV_HUGEPAGE);
}

PixelBlock::~PixelBlock() {
  munmap(data_, size_);
}

}  // namespace frames
