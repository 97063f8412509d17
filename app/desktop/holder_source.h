// Where the desktop's frame holders Image1..Image36 get their pictures.
//
// The product decodes the built-in frames (open_desktop.cpp); tests hand in
// small fixture pictures instead, so the window layer can be checked without
// the decoder.
//
// Invariants:
//  1. Holder(k) for k in 1..frames::FrameCount returns the same Picture object on every call,
//     valid for as long as the source lives.
#pragma once

#include <functional>
#include <memory>

#include "frames/picture.h"

namespace app {

class HolderSource {
 public:
  virtual ~HolderSource() = default;
  virtual const frames::Picture& Holder(int k) const = 0;
};

// Called once while the desktop is created; may throw std::exception to
// report pictures that cannot be made, which is fatal.
using HolderFactory = std::function<std::unique_ptr<HolderSource>()>;

}  // namespace app
