// Which characters a key press gives, from what Xlib makes of it: the key's
// symbol in the keyboard's current mapping and the text XLookupString gives
// for it (ISO Latin-1, the keypad typing what the main keys do, Ctrl turning
// letters into control characters). What of them is typed is the rule every
// desktop shares (SurfaceInput::Type).
//
// Invariants:
//  1. Text, where there is any, is the answer: one character per Latin-1
//     byte, its code point the byte's value.
//  2. Without text, a Unicode key symbol (0x01000000 + code point) gives its
//     code point; other symbols give nothing.
//  3. Nothing here depends on Xlib itself: only the numbering of its symbols.
#pragma once
#include <string>
#include <string_view>

namespace app::x11 {

std::u32string KeyCharacters(std::string_view latin1_text, unsigned long keysym);

}  // namespace app::x11
