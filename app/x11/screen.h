// What the X11 desktop asks of the screen it opens on: where to centre the
// window, how much room the desktop's panels leave at a higher density, and
// how often the monitor refreshes.
//
// ScreenQueries is the seam between the window and those answers: the
// product asks the server (RandR 1.5 monitors, the window manager's
// _NET_WORKAREA, the mode of the primary output), tests answer with monitors
// and rates a virtual server cannot offer.
//
// Invariants:
//  1. CentringArea is the primary monitor's area, else the first monitor's,
//     else the whole screen; it depends on no window system.
//  2. UsableArea lies within `monitor`, and is `monitor` itself where the
//     window manager publishes no work area overlapping it.
//  3. RefreshHz is the rate in whole hertz, 0 where it is unknown.
#pragma once

#include <memory>
#include <span>

#include "app/desktop/rect.h"

struct _XDisplay;

namespace app::x11 {

struct Monitor {
  Rect area;
  bool primary = false;
};

Rect CentringArea(std::span<const Monitor> monitors, Rect screen);

class ScreenQueries {
 public:
  virtual ~ScreenQueries() = default;
  // Where the window is centred.
  virtual Rect MonitorArea() = 0;
  // The part of `monitor` that panels leave free.
  virtual Rect UsableArea(Rect monitor) = 0;
  virtual int RefreshHz() = 0;
};

// The answers of `display`'s default screen. `workarea` is the atom
// _NET_WORKAREA, interned by the caller with its others in one round trip.
std::unique_ptr<ScreenQueries> XScreenQueries(_XDisplay* display, unsigned long workarea);

}  // namespace app::x11
