/*
 * Hands the window out as a plain Desktop, so callers need not include wayland_window.h.
 */
#include "app/wayland/wayland_desktop.h"

#include "app/wayland/wayland_window.h"

namespace app::wayland {

std::unique_ptr<Desktop> OpenWaylandDesktop(const DesktopOptions& options,
                                            const HolderFactory& make_holders) {
  // A null result stays null through the conversion to Desktop.
  return OpenWaylandWindow(options, make_holders);
}

}  // namespace app::wayland
