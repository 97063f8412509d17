// Canvas: small drawing operations on an RgbImage for the pictures in docs/
// (contact sheet, depth plot).
//
// Image space: pixel (0, 0) top left, X right, Y down. Colours are 8-bit
// R, G, B.
//
// Invariants:
//  1. Every operation clips to the image: nothing is written outside it.
//  2. Text uses the built-in 5 x 7 font; a character it lacks draws as a
//     blank of the same width.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tools/rgb_image.h"

namespace render {

using Rgb = std::array<std::uint8_t, 3>;

void FillRect(RgbImage& image, int x, int y, int w, int h, Rgb colour);
// A line `thickness` pixels wide between two points (image space, pixels).
void DrawLine(RgbImage& image, double x0, double y0, double x1, double y1, int thickness,
              Rgb colour);
// Text with its top-left corner at (x, y), each font pixel `scale` pixels.
void DrawText(RgbImage& image, int x, int y, std::string_view text, int scale, Rgb colour);
int TextWidth(std::string_view text, int scale);
// `source` shrunk by a whole `factor`, each pixel the mean of its block.
RgbImage Shrink(const RgbImage& source, int factor);
// Copies `source` into `target` with its top-left corner at (x, y).
void Paste(RgbImage& target, const RgbImage& source, int x, int y);

}  // namespace render
