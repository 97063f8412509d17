// What keys type through keymaps compiled in this process from their rule
// names and handed over as the XKB text a compositor sends: the layout
// decides, not the key's place on a US keyboard.
#include "app/wayland/keyboard.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <string>
#include <vector>

#include "app/desktop/typed_character.h"
#include "app/platform.h"
#include "app/wayland/testing/compiled_keymap.h"

namespace app::wayland {
namespace {

using testing::CompiledKeymap;

// One key press and what it must type. `held` names modifiers as the keymap knows them, and an
// empty `codes` means that no text comes out, as for Escape or Return.
struct KeyCase {
  const char* name;
  const char* layout;
  const char* options;
  std::vector<const char*> held;  // modifiers down, by name
  std::uint32_t group;            // the layout group in use
  std::uint32_t key;              // evdev code
  bool escape;
  std::u16string codes;
};

// Each case compiles a keymap of its own and gives it to a new Keyboard, so no modifier or layout
// group carries over from the case before. The key codes name places on the board: KEY_Y must give
// y under "us" and z under "de".
TEST(Keyboard, KeysTypeWhatTheLayoutSays) {
  const KeyCase cases[] = {
      {"US: = unshifted", "us", "", {}, 0, KEY_EQUAL, false, u"="},
      {"US: + is shifted =", "us", "", {"Shift"}, 0, KEY_EQUAL, false, u"+"},
      {"US: space", "us", "", {}, 0, KEY_SPACE, false, u" "},
      {"US: keypad +", "us", "", {}, 0, KEY_KPPLUS, false, u"+"},
      {"US: keypad *", "us", "", {}, 0, KEY_KPASTERISK, false, u"*"},
      {"US: y", "us", "", {}, 0, KEY_Y, false, u"y"},
      {"German: + has a key of its own", "de", "", {}, 0, KEY_RIGHTBRACE, false, u"+"},
      {"German: * is shifted +", "de", "", {"Shift"}, 0, KEY_RIGHTBRACE, false, u"*"},
      {"German: / is shifted 7", "de", "", {"Shift"}, 0, KEY_7, false, u"/"},
      {"German: z where US has y", "de", "", {}, 0, KEY_Y, false, u"z"},
      {"German: AltGr+q is @", "de", "", {"Mod5"}, 0, KEY_Q, false, u"@"},
      {"German: Caps Lock locked", "de", "", {"Lock"}, 0, KEY_A, false, u"A"},
      {"French: a where US has q", "fr", "", {}, 0, KEY_Q, false, u"a"},
      {"French: ; where US has ,", "fr", "", {}, 0, KEY_COMMA, false, u";"},
      {"US and German, the German group in use", "us,de", "", {}, 1, KEY_RIGHTBRACE, false, u"+"},
      {"Escape", "us", "", {}, 0, KEY_ESC, true, u""},
      {"Escape with Shift", "us", "", {"Shift"}, 0, KEY_ESC, true, u""},
      {"Caps Lock made a second Escape", "us", "caps:escape", {}, 0, KEY_CAPSLOCK, true, u""},
      {"Ctrl+[ is no Escape", "us", "", {"Control"}, 0, KEY_LEFTBRACE, false, u""},
      {"Ctrl+a types nothing", "us", "", {"Control"}, 0, KEY_A, false, u""},
      {"Return types nothing", "us", "", {}, 0, KEY_ENTER, false, u""},
      {"Tab types nothing", "us", "", {}, 0, KEY_TAB, false, u""},
      {"BackSpace types nothing", "us", "", {}, 0, KEY_BACKSPACE, false, u""},
      {"Shift alone types nothing", "us", "", {}, 0, KEY_LEFTSHIFT, false, u""},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CompiledKeymap keymap(c.layout, "", c.options);
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.UseKeymap(keymap.Text()));
    std::uint32_t mask = 0;
    for (const char* name : c.held) {
      // A name the keymap doesn't know would add no bit, and the case would then test the bare
      // key. The assertion ends the whole test there, not just this case.
      ASSERT_NE(keymap.Mask(name), 0u) << name;
      mask |= keymap.Mask(name);
    }
    // Caps Lock acts as a locked modifier, so its bit is taken out of the held ones and passed
    // apart. With {"Lock"} the held mask becomes 0 and the locked one is Lock's bit; with
    // {"Shift"} it is the other way round.
    const std::uint32_t locked = mask & keymap.Mask("Lock");
    keyboard.SetModifiers(mask & ~locked, 0, locked, c.group);
    const TypedKey typed = keyboard.Press(c.key);
    EXPECT_EQ(typed.escape, c.escape);
    // The character is compared as UTF-16 text, so a key that types nothing has to come out as an
    // empty string.
    EXPECT_EQ(TypedCharacter(typed.character), c.codes);
  }
}

// A single Keyboard serves all the cases, so every SetModifiers must replace the state before it:
// the last case expects 0 straight after Shift, Control and Mod1 were all down.
TEST(Keyboard, ModifiersInTheViewersBits) {
  const struct {
    std::vector<const char*> held;
    int want;
  } cases[] = {
      {{}, 0},
      {{"Shift"}, ShiftKey},
      {{"Control"}, CtrlKey},
      {{"Mod1"}, AltKey},
      {{"Shift", "Control", "Mod1"}, ShiftKey | CtrlKey | AltKey},
      {{"Lock"}, 0},
  };
  const CompiledKeymap keymap("us");
  Keyboard keyboard;
  ASSERT_TRUE(keyboard.UseKeymap(keymap.Text()));
  for (const auto& c : cases) {
    std::uint32_t mask = 0;
    for (const char* name : c.held) mask |= keymap.Mask(name);
    // Here even Lock goes in as a held modifier: it has no bit among the viewer's, so the result
    // stays 0.
    keyboard.SetModifiers(mask, 0, 0, 0);
    EXPECT_EQ(keyboard.ViewerModifiers(), c.want) << c.held.size() << " held";
  }
}

TEST(Keyboard, CharacterKeysRepeatModifiersDoNot) {
  Keyboard keyboard;
  // The compiled keymap is a temporary, gone when this statement ends. The questions below thus
  // also require that the Keyboard needs nothing from it once UseKeymap has returned.
  ASSERT_TRUE(keyboard.UseKeymap(CompiledKeymap("us").Text()));
  EXPECT_TRUE(keyboard.Repeats(KEY_KPPLUS));
  EXPECT_TRUE(keyboard.Repeats(KEY_SPACE));
  EXPECT_FALSE(keyboard.Repeats(KEY_LEFTSHIFT));
  EXPECT_FALSE(keyboard.Repeats(KEY_LEFTCTRL));
}

// A keymap that does not compile leaves none: not even the one before it
// types, repeats or holds a modifier.
TEST(Keyboard, WithoutAKeymapNothingIsTyped) {
  const CompiledKeymap us("us");
  Keyboard keyboard;
  ASSERT_TRUE(keyboard.UseKeymap(us.Text()));
  // Shows that the first keymap really types, so that the silence after the failed one is the
  // failure's doing.
  ASSERT_EQ(keyboard.Press(KEY_A).character, U'a');
  EXPECT_FALSE(keyboard.UseKeymap("xkb_keymap { this is no keymap"));
  for (const std::uint32_t key : {KEY_ESC, KEY_A}) {
    SCOPED_TRACE(key);
    const TypedKey typed = keyboard.Press(key);
    EXPECT_FALSE(typed.escape);
    EXPECT_EQ(typed.character, 0u);
    EXPECT_FALSE(keyboard.Repeats(key));
  }
  // The mask still comes from the good keymap, so a Keyboard that had kept that keymap would
  // report Shift here.
  keyboard.SetModifiers(us.Mask("Shift"), 0, 0, 0);
  EXPECT_EQ(keyboard.ViewerModifiers(), 0);
  // Nor does a keyboard that never had one.
  const Keyboard fresh;
  // `fresh` is const: Press answers from the keymap and modifiers already set and is callable
  // without changing the keyboard.
  EXPECT_FALSE(fresh.Press(KEY_ESC).escape);
  EXPECT_EQ(fresh.Press(KEY_A).character, 0u);
}

}  // namespace
}  // namespace app::wayland
