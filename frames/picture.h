// A decoded frame picture as the display surface draws it.
//
// Invariants:
//  1. `pixels` points at `height` rows of `pitch` bytes each; every row holds
//     `width` pixels of three bytes in the memory order B, G, R. No byte is
//     padding: the 36 pictures are the program's memory, and a fourth byte
//     a pixel would be a quarter of it holding nothing.
//  2. A Picture is a view: it never owns its pixels. The holder that decoded
//     them keeps them alive until the process ends.
#pragma once

#include <cstdint>

namespace frames {

inline constexpr int FrameWidth = 640;
inline constexpr int FrameHeight = 480;
inline constexpr int BytesPerPixel = 3;

struct Picture {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes from one row to the next
};

// Whether a picture can be drawn: it has pixels, a size and rows long enough.
constexpr bool Drawable(const frames::Picture& picture) {
  return picture.pixels != nullptr && picture.width > 0 && picture.height > 0 &&
         picture.pitch >= picture.width * frames::BytesPerPixel;
}

}  // namespace frames
