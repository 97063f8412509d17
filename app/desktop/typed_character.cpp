/*
 * Drops what is not text and encodes the rest as UTF-16.
 */
#include "app/desktop/typed_character.h"

namespace app {

std::u16string TypedCharacter(char32_t c) {
  const bool control = c < 0x20 || c == 0x7F;
  const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  if (control || surrogate || c > 0x10FFFF) return {};
  if (c < 0x10000) return {static_cast<char16_t>(c)};
  // U+1F600 leaves 0xF600, which splits into D83D and DE00.
  const char32_t v = c - 0x10000;
  return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

}  // namespace app
