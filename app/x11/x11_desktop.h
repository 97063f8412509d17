// The desktop on X11 straight through Xlib: one fixed-size window whose client
// area is the display surface Picture1, drawn into a shared-memory image that
// the X server reads directly (a plain image sent with each update where the
// server cannot share memory with us, as over a network).
//
// This is the viewer's own X11 layer: where X11 is the desktop's choice it
// starts in the time it takes to connect, create one window and one image,
// without the fifty libraries, the second connection and the round trips of
// a general toolkit. It serves every X server that answers at DISPLAY and
// offers a true-colour visual of any depth; where none answers it returns
// null and the caller turns to a Wayland compositor if one is announced
// (app/wayland).
//
// The window itself is X11Window (x11_window.h); its picture a WindowImage,
// its placement and pacing from ScreenQueries (screen.h), its X errors
// heard by x11_errors.h.
//
// Invariants:
//  1. Xlib is included by the files of this folder alone; this header
//     brings none of it.
//  2. OpenX11Desktop returns null, having shown nothing and called nothing
//     it was given, where it cannot serve the display; otherwise the window
//     exists, hidden, with every holder decoded.
//  3. A lost connection, or our window destroyed under us, ends the process
//     with status 1 and one line (app/x11/lost_display.h, x11_errors.h).
//     So does a server with no true-colour visual (ReportNoDisplay).
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "app/desktop/desktop.h"
#include "app/desktop/holder_source.h"

namespace app::x11 {

std::unique_ptr<Desktop> OpenX11Desktop(const DesktopOptions& options,
                                        const HolderFactory& make_holders);

}  // namespace app::x11
