/*
 * Text wins over the key symbol, and the symbol is read only when the text is empty; a key that
 * gives neither yields an empty string.
 */
#include "app/x11/typed_keys.h"

namespace app::x11 {
namespace {

constexpr unsigned long UnicodeKeysym = 0x01000000;

}  // namespace

std::u32string KeyCharacters(std::string_view latin1_text, unsigned long keysym) {
  std::u32string characters;
  if (!latin1_text.empty()) {
    // The cast keeps bytes above 0x7F positive: where char is signed, 0xE9 would otherwise become
    // 0xFFFFFFE9.
    for (const char c : latin1_text) characters += static_cast<unsigned char>(c);
  } else if ((keysym & 0xFF000000) == UnicodeKeysym) {
    // The code point is not checked here: 0x0100D800 gives the surrogate 0xD800, which the typing
    // rule has to drop.
    characters += static_cast<char32_t>(keysym & 0x00FFFFFF);
  }
  return characters;
}

}  // namespace app::x11
