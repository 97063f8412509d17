// The keyboard as the compositor describes it: its keymap (sent as XKB text),
// the modifier state the compositor reports, and what a key typed under them.
//
// Wayland hands the client raw key numbers (Linux evdev codes) and leaves the
// layout to it: the keymap says which symbol and character each key gives at
// each shift level and in each layout group, so the viewer types what the
// user's own layout types (a German keyboard's '+' key included).
//
// Invariants:
//  1. A key gives its character in the current state (what of it is typed
//     is the rule every desktop shares, SurfaceInput::Type: Ctrl+[ is no
//     Esc, Return, Tab and BackSpace type nothing). Esc comes from the
//     Escape symbol alone.
//  2. Without a keymap no key types anything.
//  3. libxkbcommon is included by keyboard.cpp alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace app::wayland {

struct TypedKey {
  bool escape = false;     // the Escape symbol: the viewer's Esc, nothing typed
  char32_t character = 0;  // what the key gives under the modifiers; 0: none
};

class Keyboard {
 public:
  Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  ~Keyboard();

  // The keymap from its XKB text (the compositor's); false, and no keymap,
  // where the text does not compile.
  bool UseKeymap(std::string_view text);

  // The modifier and group state the compositor reports (wl_keyboard.modifiers).
  void SetModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                    std::uint32_t group);

  // What evdev key `key` types now.
  TypedKey Press(std::uint32_t key) const;
  // Whether the keymap has the key repeat while held (not the modifiers).
  bool Repeats(std::uint32_t key) const;
  // Shift, Ctrl and Alt as they stand, in the viewer's bits (app/platform.h).
  int ViewerModifiers() const;

 private:
  struct Xkb;
  std::unique_ptr<Xkb> xkb_;
};

}  // namespace app::wayland
