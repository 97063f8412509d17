/*
 * Checks both conversions that the header declares, Utf8ToUtf16 on byte strings and TypedCharacter
 * on single code points. They treat bad input differently: the first puts replacement characters
 * in its result, the second returns an empty string. Each table row is compared with the entire
 * expected string.
 */
#include "app/desktop/utf16.h"

#include <gtest/gtest.h>

namespace app {
namespace {

struct Utf16Case {
  const char* name;
  std::string_view utf8;
  std::u16string want;
};

constexpr char16_t R = ReplacementCharacter;

// U+10FFFF less 0x10000 is 0xFFFFF, whose two halves are both 0x3FF, hence DBFF DFFF, the last
// surrogate pair. The next value up, F4 90 80 80, still has a permitted lead byte, so only a check
// of the decoded value can refuse it.
const Utf16Case Utf16Cases[] = {
    {"nothing", "", u""},
    {"the command characters", "+-,./* ", u"+-,./* "},
    {"two-byte letter", "\xC3\xA9", u"\u00E9"},
    {"three-byte sign", "\xE2\x82\xAC", u"\u20AC"},
    {"outside the basic plane: a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
    {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
    {"mixed, in order", "a\xC3\xA9+", u"a\u00E9+"},
    {"stray continuation byte", "\x80", {R}},
    {"byte that never leads",
     "a\xFF"
     "b",
     {u'a', R, u'b'}},
    {"truncated at the end", "\xE2\x82", {R, R}},
    {"truncated by a plain character", "\xC3+", {R, u'+'}},
    {"overlong two-byte", "\xC0\xAF", {R, R}},
    {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}},
    {"encoded surrogate", "\xED\xA0\x80", {R, R, R}},
    {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
};

TEST(Utf8ToUtf16, DecodesTypedTextIntoCodeUnits) {
  for (const Utf16Case& c : Utf16Cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.want);
  }
}

// The code point alone decides the result: 0x1B types nothing whether Esc or Ctrl+[ produced it.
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
