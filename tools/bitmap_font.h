// A tiny 5 x 7 bitmap font for labels: digits, capitals and a few marks.
//
// Invariants:
//  1. Each glyph is 7 rows of 5 bits, the highest of the five bits leftmost.
//  2. Glyph() of a character the font lacks is blank.
#pragma once

#include <array>
#include <cstdint>

namespace render {

inline constexpr int GlyphWidth = 5;
inline constexpr int GlyphHeight = 7;

using Glyph = std::array<std::uint8_t, GlyphHeight>;

Glyph GlyphOf(char c);

}  // namespace render
