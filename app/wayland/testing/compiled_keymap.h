// A keymap compiled in the test from its rule names ("de", "caps:escape"),
// in the XKB text a compositor sends its clients, with the modifier masks
// that compositor would report for it.
//
// Invariants:
//  1. Text is empty where the names do not compile.
//  2. Mask gives the bit of a named modifier ("Shift", "Control", "Mod1",
//     "Lock") in this keymap's masks; 0 where it has no such modifier.
#pragma once

#include <cstdint>
#include <string>

namespace app::wayland::testing {

class CompiledKeymap {
 public:
  explicit CompiledKeymap(const char* layout, const char* variant = "", const char* options = "");

  const std::string& Text() const { return text_; }
  std::uint32_t Mask(const char* name) const;

 private:
  std::string text_;
};

}  // namespace app::wayland::testing
