/*
 * Checks TypedCharacter against a table of single characters, where an empty expected string means
 * that the character types nothing.
 */
#include "app/desktop/typed_character.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// Return, Tab and BackSpace must come out empty, not as their control codes. 0xD800 is the first
// surrogate and 0x110000 the first value past the Unicode range, so both test a boundary.
TEST(TypedCharacter, PrintableCharactersTypeTheirCodeUnitsControlsNothing) {
  const struct {
    const char* name;
    char32_t typed;
    std::u16string want;
  } cases[] = {
      {"plus", U'+', u"+"},
      {"space", U' ', u" "},
      {"a letter beyond ASCII", U'\u00E4', u"\u00E4"},
      {"the euro sign", U'\u20AC', u"\u20AC"},
      {"outside the basic plane: a surrogate pair", U'\U0001F600', u"\xD83D\xDE00"},
      {"no character (a modifier key)", 0, u""},
      {"Esc's character (also Ctrl+[)", 0x1B, u""},
      {"Return", 0x0D, u""},
      {"Tab", 0x09, u""},
      {"BackSpace", 0x08, u""},
      {"Ctrl+A", 0x01, u""},
      {"Delete", 0x7F, u""},
      {"a lone surrogate", 0xD800, u""},
      {"above U+10FFFF", 0x110000, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TypedCharacter(c.typed), c.want);
  }
}

}  // namespace
}  // namespace app
