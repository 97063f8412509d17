// The window's geometry on its monitor: the frame's style and size, the
// scale a monitor's density and work area give, and where a new window
// goes.
//
// At scale s the client area is ClientWidth s x ClientHeight s device
// pixels; the frame around it (caption, system menu, minimize box, no
// sizing border, no maximize box) is drawn by Windows at the monitor's
// density, whatever the scale.
//
// Invariants:
//  1. FrameFor is the window's outer rectangle around a client area at
//     (0, 0), as Windows draws the frame at `dpi`.
//  2. ScaleFor is the desktop's rule (ScaleForDpi), as large as still fits
//     the work area with its frame (FittingScale), and 1 where none does.
//  3. PlacedOn gives the outer rectangle of a new window at `scale`:
//     centred in the monitor's work area where it fits, and where it does
//     not, with its top (and left) edge on the work area's, so that the
//     caption stays on the screen (PlacedIn).
//  4. Nothing here keeps state: every answer is read from the system when
//     asked.
#pragma once

#include <windows.h>

#include "app/desktop/rect.h"

namespace app::win32 {

inline constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// What the window needs to know of a monitor.
struct MonitorFacts {
  UINT dpi = 96;
  RECT work{};  // the work area: the monitor less its task bars
};

// The primary monitor, where the window opens.
MonitorFacts PrimaryMonitor();
// The work area of the monitor nearest `place`.
RECT WorkAreaNear(const RECT& place);
// The primary display's refresh rate in hertz; 0 where Windows reports
// only "the hardware's default".
int RefreshHz();

RECT FrameFor(int scale, UINT dpi);
int ScaleFor(int dpi, RECT work);
Rect PlacedOn(const MonitorFacts& monitor, int scale);

}  // namespace app::win32
