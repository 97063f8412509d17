// A decoded frame picture as the display surface draws it.
//
// A picture is one of two kinds:
//  - a picture of pixels: a view of pixels in the program's memory, which
//    the presentation draws itself;
//  - a kept image: pixels the window system holds and draws on its own (a
//    browser's decoded image), named by its number there. The program
//    never sees its pixels, only its size; only the desktop that keeps it
//    can draw it.
//
// Invariants:
//  1. A picture of pixels: `pixels` points at `height` rows of `pitch` bytes
//     each; every row holds `width` pixels of three bytes in the memory
//     order B, G, R, and `image` is 0. No byte is padding: the 36 pictures
//     are the program's memory, and a fourth byte a pixel would be a quarter
//     of it holding nothing.
//  2. A kept image: `pixels` is null and `pitch` 0, `image` is its number
//     (from 1) and `width` x `height` its size.
//  3. A Picture is a view: it never owns its pixels. The holder that decoded
//     them (or the window system keeping them) keeps them alive until the
//     process ends.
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
  int image = 0;  // a kept image's number, from 1; 0 for a picture of pixels
};

// Whether a picture can be drawn from its pixels: it has pixels, a size and
// rows long enough.
constexpr bool Drawable(const frames::Picture& picture) {
  return picture.pixels != nullptr && picture.width > 0 && picture.height > 0 &&
         picture.pitch >= picture.width * frames::BytesPerPixel;
}

// Whether a picture is a kept image its window system can draw: no pixels
// here, a number and a size.
constexpr bool KeptImage(const frames::Picture& picture) {
  return picture.pixels == nullptr && picture.pitch == 0 && picture.image > 0 &&
         picture.width > 0 && picture.height > 0;
}

}  // namespace frames
