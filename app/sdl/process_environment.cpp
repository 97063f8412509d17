#include "app/sdl/process_environment.h"

#include <cstdlib>

#include "app/desktop/video_driver.h"
#include "app/identity.h"

namespace app::sdl {
namespace {

// Whether the viewer will try X11 first; only Xlib can do without the compose
// table, xkbcommon (SDL's Wayland driver) complains of an empty one.
bool X11First() {
  return TriesX11First(ChooseVideoDriversFromEnvironment());
}

}  // namespace

void PrepareEnvironment() {
  // The X11 window class and the Wayland app id name the desktop entry that
  // goes with the window. SDL's Wayland driver falls back to the X11 name, so
  // a user's X11 name serves both; it is looked at before ours is set.
  if (std::getenv("SDL_VIDEO_X11_WMCLASS") == nullptr) {
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", AppId, 0);
    setenv("SDL_VIDEO_X11_WMCLASS", AppId, 0);
  }
  // Services SDL's start-up would set up that the viewer never uses:
  //  - the session bus: without an address, SDL's connection to it (for input
  //    method and screen saver services) would try to launch a bus daemon;
  //  - Xlib's compose table: half a megabyte parsed at every start for
  //    dead-key and compose sequences that type no command; the keyboard's
  //    own characters, keypad included, are translated without it.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  if (X11First()) setenv("XCOMPOSEFILE", "/dev/null", 0);
}

}  // namespace app::sdl
