#include "frames/built_in_layout.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <span>

// Bounds of the layout bytes placed by built_in_layout.S.
extern "C" const std::uint8_t frames_built_in_layout[];
extern "C" const std::uint8_t frames_built_in_layout_end[];

namespace frames {

std::span<const std::uint8_t> BuiltInLayout() {
  return {frames_built_in_layout, frames_built_in_layout_end};
}

void ReleaseBuiltInLayout() {
  // Only the pages wholly inside the layout: the bytes are constant data
  // mapped from the program file, so the kernel may drop them and read them
  // again on demand.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(frames_built_in_layout);
  const auto end = reinterpret_cast<std::uintptr_t>(frames_built_in_layout_end);
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = end / page * page;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace frames
