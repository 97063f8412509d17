// The desktop's density on X11: Xft.dpi in the display's resource database,
// where GNOME and KDE publish it (192 at 200 %). Read by the viewer's own X11
// window and by the SDL desktop on X11 (SDL neither scales nor reports it),
// so it lives outside both desktops' folders.
//
// Invariants:
//  1. 0 where the display has no resource database or no Xft.dpi in it, or
//     the value is no number.
#pragma once

struct _XDisplay;

namespace app::xlib {

double XftDpi(_XDisplay* display);

}  // namespace app::xlib
