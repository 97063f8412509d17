// The window's role: the surface as a toplevel of the desktop, with its
// title, app id, fixed size and decorations, made one of two ways.
//
//  - Plain xdg-shell where the compositor offers xdg-decoration: the
//    compositor draws the title bar and borders (server side), as sway does.
//  - libdecor where it does not (Weston): libdecor draws them around the
//    surface in subsurfaces of its own, through its plugin.
//
// Either way exactly one decoration path serves the toplevel. The window is
// not resizable: it keeps the client size in logical pixels whatever size a
// configure suggests, except where the compositor maximizes it, which binds
// the window to the size named (xdg-shell makes any other a protocol error).
// The display surface then keeps its size and place in the window's corner,
// and the rest of the window is face, as on X11.
//
// Invariants:
//  1. Made hidden: title, app id and minimum = maximum size are set before
//     Map commits the surface for the first time, so that a tiling
//     compositor floats the window from the start.
//  2. Every configure is acknowledged before ToplevelEvents::Configured
//     runs with the window's size (WindowSizeFor); the desktop commits a
//     buffer of that size after it, which applies the acknowledgement.
//  3. The compositor's close request reaches ToplevelEvents::CloseRequested.
//  4. Where the compositor answers a request for server-side decorations
//     with client side, ToplevelEvents::DecorationsLeftToClient says so:
//     the window is then made again with libdecor, since a bare window can
//     be neither moved nor closed with the pointer.
#pragma once

#include <memory>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_surface;

namespace app::wayland {

struct WindowSize {
  int width = 0;  // logical pixels
  int height = 0;
  friend bool operator==(WindowSize, WindowSize) = default;
};

// The window's size for a configure naming `named` (0 x 0: the window
// chooses): the client size, unless maximized with a size named.
WindowSize WindowSizeFor(WindowSize client, WindowSize named, bool maximized);

class ToplevelEvents {
 public:
  // A configure acknowledged; the next commit applies it. `named` is the
  // size it named, `window` the size the window takes (WindowSizeFor).
  virtual void Configured(WindowSize named, WindowSize window) = 0;
  virtual void CloseRequested() = 0;
  // The decorations changed and want the surface committed with them.
  virtual void CommitDue() = 0;
  // The compositor will not draw the decorations it was asked for.
  virtual void DecorationsLeftToClient() = 0;

 protected:
  ~ToplevelEvents() = default;
};

class Toplevel {
 public:
  virtual ~Toplevel() = default;
  // The first commit of the surface, which asks for the first configure.
  virtual void Map() = 0;
  // Which decorations serve the window (for tests and diagnostics).
  virtual bool DrawnByLibdecor() const = 0;
};

struct ToplevelLook {
  std::string title;
  std::string app_id;
  int width = 0;  // logical pixels, fixed
  int height = 0;
};

}  // namespace app::wayland
