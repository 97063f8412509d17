/*
 * Connects to the X server and passes an X11Window owning that connection, or null, to the shared
 * OpenWindow.
 */
#include "app/x11/x11_desktop.h"

#include "app/desktop/open_window.h"
#include "app/x11/x11_window.h"

namespace app::x11 {

std::unique_ptr<X11Window> OpenX11Window(const DesktopOptions& options,
                                         const HolderFactory& make_holders,
                                         std::unique_ptr<ScreenQueries> screen) {
  Display* display = XOpenDisplay(nullptr);
  // No X11Window may hold a null display: its destructor calls XCloseDisplay unconditionally.
  return OpenWindow(display == nullptr
                        ? nullptr
                        : std::make_unique<X11Window>(options, display, std::move(screen)),
                    make_holders);
}

std::unique_ptr<Desktop> OpenX11Desktop(const DesktopOptions& options,
                                        const HolderFactory& make_holders) {
  // Leaves `screen` null, so X11Window::Create makes its own XScreenQueries.
  return OpenX11Window(options, make_holders);
}

}  // namespace app::x11
