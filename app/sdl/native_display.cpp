// The one file of the viewer that talks to Xlib and the Wayland client
// library, through the handles that SDL_syswm.h hands out.
#include "app/sdl/native_display.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <wayland-client-core.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/xlib/lost_display.h"
#include "app/xlib/xft_dpi.h"

namespace app::sdl {
namespace {

bool NativeInfo(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE;
}

// Xlib calls its handlers with no context of their own, so the window they
// guard and the handler they pass other errors on to are kept here; both are
// set once, before the window is shown, and only read afterwards.
struct Watched {
  Window window = 0;
  XErrorHandler previous = nullptr;
};
Watched watched;

int OnError(Display* display, XErrorEvent* error) {
  if (xlib::SaysWindowGone(error->resourceid, error->error_code, watched.window)) {
    ReportLostDisplay("the window was destroyed");
  }
  return watched.previous != nullptr ? watched.previous(display, error) : 0;
}

}  // namespace

double X11DesktopDpi(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!NativeInfo(window, info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return xlib::XftDpi(info.info.x11.display);
}

void WatchDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!NativeInfo(window, info) || info.subsystem != SDL_SYSWM_X11) return;
  watched.window = info.info.x11.window;
  watched.previous = XSetErrorHandler(OnError);
  XSetIOErrorHandler(xlib::EndOnLostConnection);
}

WaylandConnection::WaylandConnection(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (NativeInfo(window, info) && info.subsystem == SDL_SYSWM_WAYLAND) {
    display_ = info.info.wl.display;
  }
}

bool WaylandConnection::Gone() const {
  if (display_ == nullptr) return false;
  if (wl_display_get_error(display_) != 0) return true;
  // The compositor's end of the socket closed: checked before SDL pumps,
  // since libdecor's event loop spins for ever once it meets a connection
  // that failed with events still queued.
  pollfd socket{wl_display_get_fd(display_), 0, 0};
  return poll(&socket, 1, 0) > 0 && (socket.revents & (POLLHUP | POLLERR)) != 0;
}

}  // namespace app::sdl
