/*
 * Runs a table of byte strings through Utf8Characters and compares the whole result, so the number
 * of replacements is checked as well as the characters.
 */
#include "app/desktop/testing/utf8_text.h"

#include <gtest/gtest.h>

namespace app::testing {
namespace {

struct Utf8Case {
  const char* name;
  std::string_view utf8;
  std::u32string want;
};

constexpr char32_t R = ReplacementCharacter;

// E2 82 gives two replacements: E2 lacks its third byte, then 82 is read alone and cannot lead.
// The "a\xFF" literal is split from "b" because a hex escape would otherwise take in the b as
// another digit.
const Utf8Case Utf8Cases[] = {
    {"nothing", "", U""},
    {"the command characters", "+-,./* ", U"+-,./* "},
    {"two-byte letter", "\xC3\xA9", U"\u00E9"},
    {"three-byte sign", "\xE2\x82\xAC", U"\u20AC"},
    {"outside the basic plane", "\xF0\x9F\x98\x80", U"\U0001F600"},
    {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    {"mixed, in order", "a\xC3\xA9+", U"a\u00E9+"},
    {"stray continuation byte", "\x80", {R}},
    {"byte that never leads",
     "a\xFF"
     "b",
     {U'a', R, U'b'}},
    {"truncated at the end", "\xE2\x82", {R, R}},
    {"truncated by a plain character", "\xC3+", {R, U'+'}},
    {"overlong two-byte", "\xC0\xAF", {R, R}},
    {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}},
    {"encoded surrogate", "\xED\xA0\x80", {R, R, R}},
    {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
};

TEST(Utf8Characters, ReadsTypedTextAsItsCharacters) {
  for (const Utf8Case& c : Utf8Cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8Characters(c.utf8), c.want);
  }
}

}  // namespace
}  // namespace app::testing
