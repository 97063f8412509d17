// FrameTable: references to the 36 decoded frame pictures, by frame index.
//
// Frame index i shows tappet mode i / 18 at camshaft position i % 18; entry
// i refers to the picture of holder Image(i + 1).
//
// Invariants:
//  1. The table has exactly FrameCount entries, index 0 to 35.
//  2. Entries are references to pictures that the holders keep; the table
//     never copies or releases pixels.
//  3. Each entry is written once, in index order, before it is read.
#pragma once

#include <array>
#include <cstddef>

#include "frames/layout_format.h"
#include "frames/picture.h"

namespace frames {

class FrameTable {
 public:
  void Set(int index, const Picture& picture) {
    entries_[static_cast<std::size_t>(index)] = &picture;
  }
  // The caller has checked 0 <= index < FrameCount.
  const Picture& At(int index) const { return *entries_[static_cast<std::size_t>(index)]; }

 private:
  std::array<const Picture*, FrameCount> entries_{};
};

}  // namespace frames
