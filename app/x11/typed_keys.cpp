#include "app/x11/typed_keys.h"

namespace app::x11 {
namespace {

constexpr unsigned long UnicodeKeysym = 0x01000000;

bool IsControl(char32_t c) {
  return c < 0x20 || c == 0x7F;
}

}  // namespace

std::u16string TypedCodes(std::string_view latin1_text, unsigned long keysym) {
  std::u16string codes;
  if (!latin1_text.empty()) {
    if (IsControl(static_cast<unsigned char>(latin1_text.front()))) return codes;
    for (const char c : latin1_text) codes += static_cast<char16_t>(static_cast<unsigned char>(c));
    return codes;
  }
  if ((keysym & 0xFF000000) != UnicodeKeysym) return codes;
  const auto c = static_cast<char32_t>(keysym & 0x00FFFFFF);
  const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  if (IsControl(c) || surrogate || c > 0x10FFFF) return codes;
  if (c <= 0xFFFF) {
    codes += static_cast<char16_t>(c);
  } else {
    codes += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    codes += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
  return codes;
}

}  // namespace app::x11
