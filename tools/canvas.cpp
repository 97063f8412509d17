/*
 * Draws rectangles, lines, text and pasted images by setting single pixels, and shrinks images by
 * averaging blocks. Lines and text are built from filled rectangles, and these, like pasting, go
 * through Put, the one place that clips. Shrink reads and writes pixels directly and relies on its
 * own loop bounds.
 */
#include "tools/canvas.h"

#include <algorithm>
#include <cmath>

#include "tools/bitmap_font.h"

namespace render {
namespace {

void Put(RgbImage& image, int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  std::copy(colour.begin(), colour.end(), image.At(x, y));
}

}  // namespace

void FillRect(RgbImage& image, int x, int y, int w, int h, Rgb colour) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) Put(image, i, j, colour);
  }
}

void DrawLine(RgbImage& image, double x0, double y0, double x1, double y1, int thickness,
              Rgb colour) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  // Two steps per pixel of length leave no gaps: a line from (0, 0) to (3, 4) takes 10 steps. At
  // least one step avoids dividing by zero when both ends coincide.
  const int steps = std::max(1, static_cast<int>(std::ceil(length * 2.0)));
  const int half = thickness / 2;
  for (int s = 0; s <= steps; ++s) {
    const double t = static_cast<double>(s) / steps;
    const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
    const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
    FillRect(image, x - half, y - half, thickness, thickness, colour);
  }
}

int TextWidth(std::string_view text, int scale) {
  // Counts the blank column after each character, the last included: "18" at scale 2 is 24 wide.
  return static_cast<int>(text.size()) * (GlyphWidth + 1) * scale;
}

void DrawText(RgbImage& image, int x, int y, std::string_view text, int scale, Rgb colour) {
  for (const char c : text) {
    const Glyph g = GlyphOf(c);
    for (int row = 0; row < GlyphHeight; ++row) {
      for (int col = 0; col < GlyphWidth; ++col) {
        if (g[static_cast<std::size_t>(row)] >> (GlyphWidth - 1 - col) & 1) {
          FillRect(image, x + col * scale, y + row * scale, scale, scale, colour);
        }
      }
    }
    x += (GlyphWidth + 1) * scale;
  }
}

RgbImage Shrink(const RgbImage& source, int factor) {
  // Whole division drops source columns and rows that do not fill a block; factor must not be
  // zero.
  RgbImage out = RgbImage::Blank(source.width / factor, source.height / factor);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int j = 0; j < factor; ++j) {
          for (int i = 0; i < factor; ++i) sum += source.At(x * factor + i, y * factor + j)[c];
        }
        // Adding half the divisor rounds to nearest: for factor 4, a sum of 24 gives (24 + 8) / 16
        // = 2.
        out.At(x, y)[c] =
            static_cast<std::uint8_t>((sum + factor * factor / 2) / (factor * factor));
      }
    }
  }
  return out;
}

void Paste(RgbImage& target, const RgbImage& source, int x, int y) {
  for (int j = 0; j < source.height; ++j) {
    for (int i = 0; i < source.width; ++i) {
      const std::uint8_t* p = source.At(i, j);
      Put(target, x + i, y + j, {p[0], p[1], p[2]});
    }
  }
}

}  // namespace render
