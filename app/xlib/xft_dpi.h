// The desktop's density on X11: Xft.dpi in the display's resource database,
// where GNOME and KDE publish it (192 at 200 %). Any desktop on an X display
// reads it here, so it lives outside the desktop folders.
//
// Invariants:
//  1. 0 where the display has no resource database or no Xft.dpi in it, or
//     the value is no number.
#pragma once

struct _XDisplay;

namespace app::xlib {

double XftDpi(_XDisplay* display);

}  // namespace app::xlib
