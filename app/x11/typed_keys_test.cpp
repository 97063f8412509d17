/*
 * Runs a key's text and symbol through KeyCharacters and then the shared TypedCharacter rule, and
 * compares the UTF-16 codes that come out. Testing the two together shows that what the first lets
 * through unchecked, such as control characters and surrogates, is dropped by the second.
 */
#include "app/x11/typed_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "app/desktop/typed_character.h"

namespace app::x11 {
namespace {

// What the key types: its characters by the typing rule every desktop shares.
std::u16string Typed(std::string_view text, unsigned long keysym) {
  std::u16string codes;
  // One character may add no code, one, or two: 0x1F600 becomes a surrogate pair.
  for (const char32_t c : KeyCharacters(text, keysym)) codes += TypedCharacter(c);
  return codes;
}

struct Case {
  const char* what;
  // A row with empty text exercises the symbol; in the others the symbol must not matter, as with
  // the keypad star, whose 0xFFAA is no Unicode symbol.
  std::string text;  // as XLookupString gives it, Latin-1
  unsigned long keysym;
  std::u16string codes;
};

TEST(TypedKeysTest, TextAndUnicodeSymbolsTypeTheirCodes) {
  // The last rows cover the limits of the symbol range: 0x01110000 gives 0x110000, one past the
  // last code point, and 0x06C1 has a top byte of 0, so it gives no character at all.
  const Case cases[] = {
      {"a command key", "+", 0x2B, u"+"},
      {"the space bar", " ", 0x20, u" "},
      {"the keypad's star, typed as the main key's", "*", 0xFFAA, u"*"},
      {"a Latin-1 letter above ASCII", "\xE9", 0xE9, u"\u00E9"},
      {"Ctrl+A: a control character types nothing", "\x01", 0x61, u""},
      {"Return types nothing", "\r", 0xFF0D, u""},
      {"Delete types nothing", "\x7F", 0xFFFF, u""},
      {"a Unicode symbol in the plane", "", 0x010020AC, u"\u20AC"},
      {"a Unicode symbol beyond it: a surrogate pair", "", 0x0101F600, u"\U0001F600"},
      {"a Unicode control character", "", 0x0100001B, u""},
      {"an encoded surrogate", "", 0x0100D800, u""},
      {"beyond U+10FFFF", "", 0x01110000, u""},
      {"a key without text: Shift", "", 0xFFE1, u""},
      {"a legacy symbol without text", "", 0x06C1, u""},
  };
  for (const Case& c : cases) {
    // The description names the failing row, since the loop goes on to the rest after a mismatch.
    EXPECT_EQ(Typed(c.text, c.keysym), c.codes) << c.what;
  }
}

}  // namespace
}  // namespace app::x11
