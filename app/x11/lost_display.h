// How the X11 desktop tells that the display has gone: the connection
// closed, or an error naming its own window as no longer there.
//
// Invariants:
//  1. EndOnLostConnection never returns: it prints one line
//     "bimodulift-viewer: lost the display: ..." and ends with status 1.
//  2. SaysWindowGone is true only for BadWindow or BadDrawable about
//     `window`, and never for window 0.
#pragma once

struct _XDisplay;

namespace app::x11 {

// Xlib's I/O error handler for a lost connection.
int EndOnLostConnection(_XDisplay* display);

// Whether an X error (`error_code` about resource `resource`) says that
// `window` is gone.
bool SaysWindowGone(unsigned long resource, int error_code, unsigned long window);

}  // namespace app::x11
