#include "app/desktop/pixel_target.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace app {
namespace {

constexpr int PictureBytes = frames::BytesPerPixel;

// `r` in device pixels, clipped to the target.
Rect DeviceRect(const PixelTarget& target, Rect r, int scale) {
  return ClippedTo(Scaled(r, scale), target.width, target.height);
}

std::uint8_t* At(const PixelTarget& target, int x, int y) {
  return target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch +
         static_cast<std::ptrdiff_t>(x) * BytesPerPixel(target.layout);
}

// A B, G, R, X device pixel as four bytes in one word, in memory order.
std::uint32_t Word(const std::uint8_t* bgr) {
  const std::uint8_t bytes[4] = {bgr[0], bgr[1], bgr[2], 0xFF};
  std::uint32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

#if defined(__x86_64__)
bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// Widens the first pixels of a row four at a time, sixteen bytes read for
// twelve, as long as those sixteen lie within the row's `count` pixels;
// returns how many were done. The shuffle moves each pixel's three bytes
// into a word of its own; the fourth byte comes in as 0 and is made opaque.
__attribute__((target("ssse3"))) int WidenSsse3(std::uint8_t* to, const std::uint8_t* from,
                                                int count) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 6 <= count; x += 4) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x * PictureBytes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x * 4),
                     _mm_or_si128(_mm_shuffle_epi8(in, spread), opaque));
  }
  return x;
}
#endif

// `count` device pixels from as many picture pixels.
template <PixelLayout L>
void WidenRow(std::uint8_t* to, const std::uint8_t* from, int count) {
  if constexpr (L == PixelLayout::Bgr24) {
    std::memcpy(to, from, static_cast<std::size_t>(count) * PictureBytes);
  } else {
    int x = 0;
#if defined(__x86_64__)
    if (HasSsse3()) x = WidenSsse3(to, from, count);
#endif
    if constexpr (std::endian::native == std::endian::little) {
      // Four bytes read where three are the pixel's: the fourth, the next
      // pixel's blue, is overwritten by the opaque byte. The row's last
      // pixel has no next pixel to read into.
      for (; x + 1 < count; ++x) {
        std::uint32_t value;
        std::memcpy(&value, from + x * PictureBytes, 4);
        value |= 0xFF000000u;
        std::memcpy(to + x * 4, &value, 4);
      }
    }
    for (; x < count; ++x) {
      const std::uint32_t value = Word(from + x * PictureBytes);
      std::memcpy(to + x * 4, &value, 4);
    }
  }
}

// `count` device pixels, each picture pixel repeated `scale` times across,
// starting `phase` pixels into the first one's block; counted without a
// division per pixel.
template <PixelLayout L>
void EnlargeRow(std::uint8_t* to, const std::uint8_t* from, int count, int phase, int scale) {
  constexpr int Out = BytesPerPixel(L);
  std::uint32_t value = 0;
  if constexpr (L == PixelLayout::Bgrx32) value = Word(from);
  for (int x = 0; x < count; ++x) {
    if constexpr (L == PixelLayout::Bgrx32) {
      std::memcpy(to + x * Out, &value, 4);
    } else {
      std::memcpy(to + x * Out, from, 3);
    }
    if (++phase == scale && x + 1 < count) {
      phase = 0;
      from += PictureBytes;
      if constexpr (L == PixelLayout::Bgrx32) value = Word(from);
    }
  }
}

template <PixelLayout L>
void Draw(const PixelTarget& target, const frames::Picture& picture, Rect area, int scale) {
  const Rect d = DeviceRect(target, area, scale);
  const int left = area.x * scale;
  const int top = area.y * scale;
  const auto bytes = static_cast<std::size_t>(d.w) * BytesPerPixel(L);
  for (int y = d.y; y < d.y + d.h; ++y) {
    std::uint8_t* row = At(target, d.x, y);
    // The rows of one block are alike: the first is made, the others copied.
    if ((y - top) % scale != 0 && y > d.y) {
      std::memcpy(row, row - target.pitch, bytes);
      continue;
    }
    const std::uint8_t* source = picture.pixels +
                                 static_cast<std::ptrdiff_t>((y - top) / scale) * picture.pitch +
                                 static_cast<std::ptrdiff_t>((d.x - left) / scale) * PictureBytes;
    if (scale == 1) {
      WidenRow<L>(row, source, d.w);
    } else {
      EnlargeRow<L>(row, source, d.w, (d.x - left) % scale, scale);
    }
  }
}

// Fills device rectangle `d`, clipped already, with the pixel `bgr`: its
// first row pixel by pixel, every further row a copy of the first.
template <PixelLayout L>
void Fill(const PixelTarget& target, Rect d, const std::uint8_t* bgr) {
  if (d.w <= 0 || d.h <= 0) return;
  constexpr int Out = BytesPerPixel(L);
  const std::uint32_t word = Word(bgr);
  std::uint8_t* first = At(target, d.x, d.y);
  for (int x = 0; x < d.w; ++x) std::memcpy(first + x * Out, &word, Out);
  const auto bytes = static_cast<std::size_t>(d.w) * Out;
  for (int y = d.y + 1; y < d.y + d.h; ++y) std::memcpy(At(target, d.x, y), first, bytes);
}

}  // namespace

void FillClientRect(const PixelTarget& target, Rect r, Rgb colour, int scale) {
  const Rect d = DeviceRect(target, r, scale);
  const std::uint8_t bgr[3] = {colour.b, colour.g, colour.r};
  if (target.layout == PixelLayout::Bgrx32) {
    Fill<PixelLayout::Bgrx32>(target, d, bgr);
  } else {
    Fill<PixelLayout::Bgr24>(target, d, bgr);
  }
}

void DrawPicture(const PixelTarget& target, const frames::Picture& picture, Rect area, int scale) {
  if (target.layout == PixelLayout::Bgrx32) {
    Draw<PixelLayout::Bgrx32>(target, picture, area, scale);
  } else {
    Draw<PixelLayout::Bgr24>(target, picture, area, scale);
  }
}

}  // namespace app
