/*
 * The constructor reduces each channel mask to a shift and a width, and Pixel scales three 8-bit
 * values to those widths and ORs them into place. A mask that cannot be used clears the shared
 * served flag, so callers check Served() before they rely on Pixel.
 */
#include "app/x11/pixel_format.h"

namespace app::x11 {

PixelFormat::PixelFormat(ChannelMasks masks)
    : red_(FromMask(masks.red, served_)),
      green_(FromMask(masks.green, served_)),
      blue_(FromMask(masks.blue, served_)) {}

PixelFormat::Channel PixelFormat::FromMask(unsigned long mask, bool& served) {
  Channel channel;
  if (mask == 0) {
    served = false;
    return channel;
  }
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++channel.shift;
  }
  // For 0x07E0 the loop above leaves shift 5 and this one counts 6 bits; bits still set afterwards
  // mean a second run.
  while ((mask & 1) != 0) {
    mask >>= 1;
    ++channel.bits;
  }
  if (mask != 0 || channel.bits > 16 || channel.shift + channel.bits > 32) served = false;
  return channel;
}

bool PixelFormat::Bgrx() const {
  return served_ && red_.shift == 16 && red_.bits == 8 && green_.shift == 8 && green_.bits == 8 &&
         blue_.shift == 0 && blue_.bits == 8;
}

std::uint32_t PixelFormat::Channel::Place(std::uint8_t v) const {
  const std::uint32_t top = (1u << bits) - 1;
  // Adding 127 rounds to nearest: in 6 bits, 3 gives (189 + 127) / 255 = 1 and 2 gives (126 + 127)
  // / 255 = 0. With at most 16 bits the product fits in 32 bits.
  return ((v * top + 127) / 255) << shift;
}

std::uint32_t PixelFormat::Pixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
  return red_.Place(r) | green_.Place(g) | blue_.Place(b);
}

}  // namespace app::x11
