#include "app/wayland/testing/compiled_keymap.h"

#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace app::wayland::testing {

CompiledKeymap::CompiledKeymap(const char* layout, const char* variant, const char* options) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (context == nullptr) return;
  const xkb_rule_names names{"evdev", "pc105", layout, variant, options};
  if (xkb_keymap* keymap =
          xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS)) {
    if (char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1)) {
      text_ = text;
      std::free(text);
    }
    xkb_keymap_unref(keymap);
  }
  xkb_context_unref(context);
}

// The client compiles the same text, so the compositor's masks and the
// client's agree: the index is read from the text compiled once more.
std::uint32_t CompiledKeymap::Mask(const char* name) const {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (context == nullptr) return 0;
  std::uint32_t mask = 0;
  if (xkb_keymap* keymap = xkb_keymap_new_from_string(
          context, text_.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)) {
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
    if (index != XKB_MOD_INVALID) mask = std::uint32_t{1} << index;
    xkb_keymap_unref(keymap);
  }
  xkb_context_unref(context);
  return mask;
}

}  // namespace app::wayland::testing
