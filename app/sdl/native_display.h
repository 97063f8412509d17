// What SDL leaves to the window system's own libraries: the desktop's scale
// on X11, and the viewer's own words when the display goes away under it.
//
// SDL 2 neither scales on X11 nor reports the desktop's density there; the
// desktop publishes it as Xft.dpi in the X resource database. SDL also leaves
// a lost X connection to Xlib, which prints its own raw text and exits, and
// answers a Wayland compositor that quits with an ordinary quit request.
//
// Invariants:
//  1. The implementation is the SDL desktop's only file that includes Xlib,
//     the Wayland client library and SDL_syswm.h; the density itself is read
//     by app/xlib/xft_dpi.h, which the viewer's own X11 window shares.
//  2. After WatchDisplay, a lost X connection or an X error about the
//     viewer's own window (BadWindow, BadDrawable: it was destroyed) ends the
//     process at once with status 1 and one line
//     "bimodulift-viewer: lost the display: ..."; every other X error goes
//     on to the handler that was in place before, with its own message.
//  3. On drivers other than the one a function names, it does nothing and
//     reports nothing.
#pragma once
#include <string_view>

#include "app/desktop/ending.h"

struct SDL_Window;
struct wl_display;

namespace app::sdl {

// Xft.dpi from the resource database of the window's X display; 0 where it
// is not set or the window is not on X11.
double X11DesktopDpi(SDL_Window* window);

// Installs Xlib's error handlers for the window's X display (invariant 2).
void WatchDisplay(SDL_Window* window);

// The window's connection to a Wayland compositor, watched for failure: SDL
// does not always notice that the compositor has gone (with client-side
// decorations its event pump keeps going on a dead connection).
class WaylandConnection {
 public:
  WaylandConnection() = default;
  // Empty where the window is not on Wayland.
  explicit WaylandConnection(SDL_Window* window);
  // Whether the compositor quit or closed the connection.
  bool Gone() const;

 private:
  wl_display* display_ = nullptr;
};

}  // namespace app::sdl
