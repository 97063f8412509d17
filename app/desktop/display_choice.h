// Which window systems the viewer tries, and in what order.
//
// The choice is the platform's own setting, as DISPLAY is: X11 where DISPLAY
// is set (also on a Wayland desktop with XWayland, where the X server places
// the window centred), native Wayland where a compositor is announced
// (WAYLAND_DISPLAY, or the default socket wayland-0 in XDG_RUNTIME_DIR);
// where neither is, the refusal says so. The viewer reads no variable of its
// own.
//
// Invariants:
//  1. X11, where announced, comes first; Wayland, where announced, after it,
//     so that a DISPLAY whose X server does not answer falls back to the
//     compositor.
//  2. `order` is empty exactly when `refusal` is not.
//  3. Nothing here depends on a window system.
#pragma once

#include <string>
#include <vector>

namespace app {

enum class DisplayKind { X11, Wayland };

struct DisplaySettings {
  bool x11_display = false;      // DISPLAY is set
  bool wayland_display = false;  // WAYLAND_DISPLAY is set, or the default socket exists
};

struct DisplayChoice {
  std::vector<DisplayKind> order;  // to try in this order
  std::string refusal;             // non-empty: try nothing, say this
};

DisplayChoice ChooseDisplays(const DisplaySettings& settings);

// The settings of this process: DISPLAY, WAYLAND_DISPLAY, and the default
// Wayland socket in XDG_RUNTIME_DIR.
DisplaySettings DisplaySettingsFromEnvironment();

}  // namespace app
