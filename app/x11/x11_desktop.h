// The desktop on X11 straight through Xlib: one fixed-size window whose client
// area is the display surface Picture1, drawn into a shared-memory image that
// the X server reads directly (a plain image sent with each update where the
// server cannot share memory with us, as over a network).
//
// This is the viewer's own X11 layer: where X11 is the desktop's choice it
// starts in the time it takes to connect, create one window and one image,
// without the fifty libraries, the second connection and the round trips of
// a general toolkit. Any display it does not serve (no X server, a visual that
// is not 24-bit true colour, every other window system) is the SDL desktop's.
//
// Geometry, scale and input follow the same rules as the SDL desktop
// (app/desktop): the window is centred on the primary monitor, fixed in size
// (minimum = maximum), titled with the caption, classed by the app id; at
// Xft.dpi above 144 every client pixel is a whole s x s block where the
// window fits the usable area. Typed characters are taken from the key's
// symbol in the keyboard's current mapping (Latin-1 and Unicode symbols; the
// keypad types what the main keys do; control characters type nothing), Esc
// from its key. Pointer moves, clicks and double clicks as the SDL desktop
// reports them (ClickCounter, ClickTracker).
//
// Invariants:
//  1. Xlib is included by this class's implementation and by xft_dpi.cpp
//     alone, of the program's own code (the SDL desktop's window-system
//     handles aside, native_display.h).
//  2. Open returns null, having shown nothing and called nothing it was
//     given, where it cannot serve the display; otherwise the window exists,
//     hidden, with every holder decoded.
//  3. A lost connection, or our window destroyed under us, ends the process
//     with status 1 and one line (lost_display.h).
//  4. Handlers run only inside PumpEvents, one event at a time, in arrival
//     order; a picture assigned before a PumpEvents is on the screen when it
//     returns (or the process has ended). Pictures are never copied except
//     into the shared image itself.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "app/desktop/desktop.h"
#include "app/desktop/holder_source.h"

namespace app::x11 {

// Shows a fatal error to the user in a window of its own; may be empty.
using MessageBox = std::function<void(std::string_view)>;

std::unique_ptr<Desktop> OpenX11Desktop(const DesktopOptions& options,
                                        const HolderFactory& make_holders, MessageBox message_box);

}  // namespace app::x11
