// JPEG writer: encodes an RgbImage as a baseline JFIF file.
//
// Invariants of every file written:
//  1. SOI, APP0 (JFIF 1.01, 96 x 96 dots per inch, no thumbnail), DQT, DQT,
//     SOF0, DHT x 4 (the standard example tables: DC0, AC0, DC1, AC1), SOS
//     with all three components, the entropy-coded data, EOI; nothing else.
//  2. Y is sampled 2 x 2, Cb and Cr 1 x 1; quantisation at quality 75, which
//     is the standard example tables halved with halves rounded up.
//  3. The same image gives the same bytes on every machine (integer DCT).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/rgb_image.h"

namespace render {

std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image);

}  // namespace render
