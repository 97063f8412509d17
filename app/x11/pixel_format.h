// How a true-colour X visual packs red, green and blue into one pixel value,
// read from its channel masks: 8 bits a channel at depth 24, 5-6-5 at depth
// 16, 10 bits a channel at depth 30.
//
// A frame's 8-bit channel value v goes to a channel of n bits as
// v * (2^n - 1) / 255, rounded to the nearest whole number, so that black
// and white stay black and white and every step in between is as near as
// the channel allows.
//
// Invariants:
//  1. A mask of one contiguous run of bits gives the channel's shift and
//     width; a channel of no bits or more than 16 bits is not served.
//  2. Pixel(r, g, b) has bits only inside the three masks.
//  3. Nothing here depends on Xlib.
#pragma once

#include <cstdint>

namespace app::x11 {

struct ChannelMasks {
  unsigned long red = 0;
  unsigned long green = 0;
  unsigned long blue = 0;
};

class PixelFormat {
 public:
  explicit PixelFormat(ChannelMasks masks);

  // Whether every mask is one run of 1 to 16 bits.
  bool Served() const { return served_; }
  // Whether pixels are B, G, R, X bytes read as a 32-bit little-endian
  // word: the layout the frames' B, G, R bytes are widened into as they are
  // drawn, with nothing to convert afterwards.
  bool Bgrx() const;
  std::uint32_t Pixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) const;

 private:
  struct Channel {
    int shift = 0;
    int bits = 0;
    std::uint32_t Place(std::uint8_t v) const;
  };
  static Channel FromMask(unsigned long mask, bool& served);

  bool served_ = true;  // before the channels, which clear it
  Channel red_, green_, blue_;
};

}  // namespace app::x11
