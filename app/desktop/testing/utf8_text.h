// Text as an input method commits it, UTF-8, read as the characters typed.
//
// Invariants:
//  1. Each well-formed sequence gives its code point, in the order typed.
//  2. Malformed input (a stray continuation byte, a truncated or overlong
//     sequence, an encoded surrogate, a value above U+10FFFF) gives one
//     U+FFFD for each byte that cannot start or continue a valid sequence;
//     reading resumes at the next byte.
#pragma once

#include <string>
#include <string_view>

namespace app::testing {

inline constexpr char32_t ReplacementCharacter = U'\uFFFD';

std::u32string Utf8Characters(std::string_view utf8);

}  // namespace app::testing
