// The compositor's xdg-shell and xdg-decoration globals, and toplevels made
// straight on them with server-side decorations.
//
// The window manager base answers the compositor's ping at once, from
// wherever the display's events are dispatched: a client that does not is
// marked unresponsive.
//
// Invariants:
//  1. The generated xdg-shell and xdg-decoration code is included by
//     xdg_shell.cpp alone.
//  2. Where the compositor has a decoration manager (HasDecorations), a
//     toplevel asks it for server-side mode unless told not to, and reports
//     a client-side answer; where it has none (and libdecor could not
//     decorate the window), the toplevel goes undecorated.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "app/wayland/toplevel.h"

struct xdg_wm_base;
struct zxdg_decoration_manager_v1;

namespace app::wayland {

class XdgShell {
 public:
  XdgShell() = default;
  XdgShell(const XdgShell&) = delete;
  XdgShell& operator=(const XdgShell&) = delete;
  ~XdgShell();

  // Binds global `name` where `interface` is one of the two; false where it
  // is neither.
  bool Bind(wl_registry* registry, std::uint32_t name, std::string_view interface,
            std::uint32_t version);
  bool HasWmBase() const { return wm_base_ != nullptr; }
  bool HasDecorations() const { return decorations_ != nullptr; }

  std::unique_ptr<Toplevel> MakeToplevel(wl_surface* surface, const ToplevelLook& look,
                                         ToplevelEvents& events, bool ask_decorations = true);

 private:
  xdg_wm_base* wm_base_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
};

}  // namespace app::wayland
