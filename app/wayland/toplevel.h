// The window's role: the surface as a toplevel of the desktop, with its
// title, app id, fixed size and decorations, made one of two ways.
//
//  - Plain xdg-shell where the compositor offers xdg-decoration: the
//    compositor draws the title bar and borders (server side), as sway does.
//  - libdecor where it does not (Weston): libdecor draws them around the
//    surface in subsurfaces of its own, through its plugin.
//
// Either way exactly one decoration path serves the toplevel, and the
// surface keeps the client size in logical pixels whatever size a configure
// names (the window is not resizable).
//
// Invariants:
//  1. Made hidden: title, app id and minimum = maximum size are set before
//     Map commits the surface for the first time, so that a tiling
//     compositor floats the window from the start.
//  2. Every configure is acknowledged before ToplevelEvents::Configured
//     runs; the desktop commits after it, which applies the acknowledgement.
//  3. The compositor's close request reaches ToplevelEvents::CloseRequested.
#pragma once

#include <memory>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_surface;

namespace app::wayland {

class ToplevelEvents {
 public:
  // A configure acknowledged; the next commit applies it. `width` x
  // `height` is the size it named (0 where the window chooses).
  virtual void Configured(int width, int height) = 0;
  virtual void CloseRequested() = 0;
  // The decorations changed and want the surface committed with them.
  virtual void CommitDue() = 0;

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
