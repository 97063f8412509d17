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
//  3. TypedCharacter types one key's character (a UTF-32 code point, as a
//     keymap gives it): control characters (below U+0020, and U+007F), no
//     character (0), surrogates and values above U+10FFFF type nothing, as
//     no text input of a desktop toolkit delivers them.
#pragma once

#include <string>
#include <string_view>

namespace app {

inline constexpr char16_t ReplacementCharacter = u'\uFFFD';

std::u16string Utf8ToUtf16(std::string_view utf8);
std::u16string TypedCharacter(char32_t code_point);

}  // namespace app
