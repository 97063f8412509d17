/*
 * Translates raw key numbers into characters through libxkbcommon. UseKeymap compiles the layout
 * and makes a fresh state for it, SetModifiers updates that state, and the queries read it without
 * changing it. Until a keymap has compiled, they answer that nothing is typed, repeated or held.
 */
#include "app/wayland/keyboard.h"

#include <xkbcommon/xkbcommon.h>

#include "app/platform.h"

namespace app::wayland {
namespace {

// Wayland's key numbers are evdev codes; XKB's keycodes are 8 higher, as
// on X11.
constexpr std::uint32_t EvdevOffset = 8;

}  // namespace

// Keymap and state are both set or both null between calls, so testing either one is enough.
struct Keyboard::Xkb {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap = nullptr;
  xkb_state* state = nullptr;

  ~Xkb() {
    Drop();
    if (context != nullptr) xkb_context_unref(context);
  }
  void Drop() {
    if (state != nullptr) xkb_state_unref(state);
    if (keymap != nullptr) xkb_keymap_unref(keymap);
    state = nullptr;
    keymap = nullptr;
  }
  // Takes over the reference to `made`. The old keymap goes first, even when `made` is null, so a
  // failed compile leaves no layout rather than the previous one.
  bool Use(xkb_keymap* made) {
    Drop();
    if (made == nullptr) return false;
    keymap = made;
    state = xkb_state_new(keymap);
    if (state == nullptr) Drop();
    return state != nullptr;
  }
};

Keyboard::Keyboard() : xkb_(std::make_unique<Xkb>()) {}
Keyboard::~Keyboard() = default;

bool Keyboard::UseKeymap(std::string_view text) {
  if (xkb_->context == nullptr) return false;
  // The compositor's text ends with a NUL, which is no part of the keymap.
  while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  return xkb_->Use(xkb_keymap_new_from_buffer(xkb_->context, text.data(), text.size(),
                                              XKB_KEYMAP_FORMAT_TEXT_V1,
                                              XKB_KEYMAP_COMPILE_NO_FLAGS));
}

void Keyboard::SetModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                            std::uint32_t group) {
  if (xkb_->state == nullptr) return;
  // The three layout arguments are depressed, latched and locked; the compositor's single group
  // goes in as the locked one.
  xkb_state_update_mask(xkb_->state, depressed, latched, locked, 0, 0, group);
}

TypedKey Keyboard::Press(std::uint32_t key) const {
  TypedKey typed;
  if (xkb_->state == nullptr) return typed;
  // Evdev key 30, for example, is looked up as keycode 38.
  const xkb_keycode_t code = key + EvdevOffset;
  if (xkb_state_key_get_one_sym(xkb_->state, code) == XKB_KEY_Escape) {
    typed.escape = true;
    return typed;
  }
  typed.character = xkb_state_key_get_utf32(xkb_->state, code);
  return typed;
}

bool Keyboard::Repeats(std::uint32_t key) const {
  return xkb_->keymap != nullptr && xkb_keymap_key_repeats(xkb_->keymap, key + EvdevOffset) != 0;
}

int Keyboard::ViewerModifiers() const {
  if (xkb_->state == nullptr) return 0;
  const auto active = [this](const char* name) {
    // The result is negative for a modifier name that the keymap lacks, so only a positive one
    // counts as held.
    return xkb_state_mod_name_is_active(xkb_->state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  return (active(XKB_MOD_NAME_SHIFT) ? ShiftKey : 0) | (active(XKB_MOD_NAME_CTRL) ? CtrlKey : 0) |
         (active(XKB_MOD_NAME_ALT) ? AltKey : 0);
}

}  // namespace app::wayland
