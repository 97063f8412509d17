// A toplevel decorated by libdecor, for compositors that leave the title bar
// and borders to their clients (Weston offers no xdg-decoration).
//
// libdecor's context is created only here, so its plugin (cairo, with its
// fonts) is loaded only where a compositor needs it. It shares the viewer's
// connection and event queue: its events are dispatched with the viewer's
// own, by the viewer's loop, and no thread is started.
//
// Invariants:
//  1. The content size committed at every configure is the fixed size given,
//     whatever size libdecor configures.
//  2. libdecor.h is included by libdecor_toplevel.cpp alone.
//  3. An error libdecor reports ends the process through `ending`'s Fatal.
#pragma once

#include <memory>

#include "app/desktop/desktop.h"
#include "app/wayland/toplevel.h"

namespace app::wayland {

// Null where libdecor cannot decorate on this compositor (no plugin, no
// xdg_wm_base).
std::unique_ptr<Toplevel> MakeLibdecorToplevel(wl_display* display, wl_surface* surface,
                                               const ToplevelLook& look, ToplevelEvents& events,
                                               Desktop& ending);

}  // namespace app::wayland
