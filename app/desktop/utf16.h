// Turns typed text, which the window system hands over as UTF-8, into the
// 16-bit character codes the viewer's key handler takes.
//
// Invariants:
//  1. Each code point becomes one UTF-16 code unit, or two (a surrogate pair)
//     above U+FFFF, in the order typed.
//  2. Malformed input (a stray continuation byte, a truncated or overlong
//     sequence, an encoded surrogate, a value above U+10FFFF) yields one
//     U+FFFD for each byte that cannot start or continue a valid sequence;
//     decoding resumes at the next byte.
#pragma once

#include <string>
#include <string_view>

namespace app {

inline constexpr char16_t ReplacementCharacter = u'\uFFFD';

std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace app
