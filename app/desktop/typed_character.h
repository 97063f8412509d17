// What one key types: its character (a UTF-32 code point, as a keymap gives
// it) as the 16-bit character codes the viewer's key handler takes.
//
// Invariants:
//  1. A character types one UTF-16 code unit, or two (a surrogate pair)
//     above U+FFFF.
//  2. Control characters (below U+0020, and U+007F), no character (0),
//     surrogates and values above U+10FFFF type nothing, as no text input
//     of a desktop toolkit delivers them.
#pragma once

#include <string>

namespace app {

std::u16string TypedCharacter(char32_t code_point);

}  // namespace app
