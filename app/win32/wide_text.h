// UTF-8 text (the program's own strings) as the UTF-16 the Windows API
// takes.
//
// Invariants:
//  1. Wide(text) holds the same characters as `text`; a byte sequence that
//     is not UTF-8 becomes U+FFFD, as MultiByteToWideChar makes it, and the
//     empty text gives the empty text.
#pragma once

#include <string>
#include <string_view>

namespace app::win32 {

std::wstring Wide(std::string_view text);

}  // namespace app::win32
