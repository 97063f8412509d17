#include "frames/built_in_layout.h"

#include <cstdint>
#include <span>

#include "frames/file_pages.h"

// Bounds of the layout bytes placed by built_in_layout.S.
extern "C" const std::uint8_t frames_built_in_layout[];
extern "C" const std::uint8_t frames_built_in_layout_end[];

namespace frames {

std::span<const std::uint8_t> BuiltInLayout() {
  return {frames_built_in_layout, frames_built_in_layout_end};
}

void ReleaseBuiltInLayout() {
  // The bytes are constant data mapped from the program file.
  ReleaseFilePages(frames_built_in_layout, frames_built_in_layout_end, PageSpan::Inside);
}

}  // namespace frames
