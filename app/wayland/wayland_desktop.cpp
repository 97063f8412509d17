/*
 * Connects to the compositor and opens a WaylandWindow on that connection, returned either as
 * itself or as a Desktop.
 */
#include "app/wayland/wayland_desktop.h"

#include <wayland-client.h>

#include "app/desktop/open_window.h"
#include "app/wayland/wayland_window.h"

namespace app::wayland {

std::unique_ptr<WaylandWindow> OpenWaylandWindow(
    const DesktopOptions& options, const HolderFactory& make_holders,
    std::chrono::milliseconds first_configure_patience) {
  // Null selects the socket from WAYLAND_SOCKET or WAYLAND_DISPLAY, else wayland-0.
  wl_display* display = wl_display_connect(nullptr);
  // Returns before make_holders is used, so a caller can still fall back.
  if (display == nullptr) return nullptr;
  return OpenWindow(std::make_unique<WaylandWindow>(options, display, first_configure_patience),
                    make_holders);
}

std::unique_ptr<Desktop> OpenWaylandDesktop(const DesktopOptions& options,
                                            const HolderFactory& make_holders) {
  // Leaves first_configure_patience at its declared default.
  return OpenWaylandWindow(options, make_holders);
}

}  // namespace app::wayland
