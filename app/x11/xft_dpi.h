// The desktop's density on X11: Xft.dpi in the display's resource database,
// where GNOME and KDE publish it (192 at 200 %).
//
// Invariants:
//  1. 0 where the display has no resource database or no Xft.dpi in it, or
//     the value is no number.
#pragma once

struct _XDisplay;

namespace app::x11 {

double XftDpi(_XDisplay* display);

}  // namespace app::x11
