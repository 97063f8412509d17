// Which character codes a key press types, from what Xlib makes of it: the
// key's symbol in the keyboard's current mapping and the text XLookupString
// gives for it (ISO Latin-1, the keypad typing what the main keys do, Ctrl
// turning letters into control characters).
//
// Invariants:
//  1. Text, where there is any, is the answer: one code per Latin-1 byte.
//  2. Without text, a Unicode key symbol (0x01000000 + code point) types its
//     code point, as one UTF-16 code unit or a surrogate pair.
//  3. Control characters (below 0x20, and 0x7F) type nothing, as no text
//     input of a desktop toolkit delivers them; nor do other symbols.
//  4. Nothing here depends on Xlib itself: only the numbering of its symbols.
#pragma once
#include <string>
#include <string_view>

namespace app::x11 {

std::u16string TypedCodes(std::string_view latin1_text, unsigned long keysym);

}  // namespace app::x11
