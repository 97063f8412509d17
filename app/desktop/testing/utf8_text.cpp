/*
 * Decodes UTF-8 one character at a time. DecodeOne judges the sequence at an offset and reports
 * the bytes it used, and Utf8Characters moves on by that amount. A rejected sequence uses up one
 * byte, so the bytes after it are judged afresh.
 */
#include "app/desktop/testing/utf8_text.h"

#include <cstdint>

namespace app::testing {
namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;  // bytes consumed; 1 with ReplacementCharacter on error
};

// The number of bytes a sequence with this lead byte has, 0 if it cannot lead.
std::size_t SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 could begin only overlong forms; refusing them here is why the overlong test below
  // has no two-byte case.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

Decoded DecodeOne(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  const std::size_t length = SequenceLength(byte(0));
  if (length == 0 || at + length > text.size()) return {ReplacementCharacter, 1};
  if (length == 1) return {byte(0), 1};
  // For E2 82 AC the mask is 0x0F, so value goes 0x2, 0x82, 0x20AC.
  char32_t value = byte(0) & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {ReplacementCharacter, 1};
    value = (value << 6) | (byte(i) & 0x3F);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) return {ReplacementCharacter, 1};
  return {value, length};
}

}  // namespace

std::u32string Utf8Characters(std::string_view utf8) {
  std::u32string characters;
  characters.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Decoded d = DecodeOne(utf8, at);
    at += d.length;
    characters.push_back(d.code_point);
  }
  return characters;
}

}  // namespace app::testing
