// The desktop on a Wayland compositor, natively: one fixed-size toplevel
// whose surface is the display surface Picture1, drawn into shared-memory
// buffers the compositor reads (wayland_window.h).
//
// This is the viewer's own Wayland layer, on libwayland-client, xdg-shell,
// libxkbcommon and, where the compositor leaves decorations to its clients,
// libdecor: no toolkit, no OpenGL.
//
// Invariants:
//  1. Wayland is included by the files of this folder alone, and they
//     include nothing of app/x11; this header brings none of it.
//  2. OpenWaylandDesktop returns null, having shown nothing and called
//     nothing it was given, where no compositor answers; otherwise the
//     window exists, hidden, with every holder decoded.
//  3. The compositor going away ends the process with status 1 and one line
//     (ReportLostDisplay, app/desktop/ending.h).
#pragma once

#include <memory>

#include "app/desktop/desktop.h"
#include "app/desktop/holder_source.h"

namespace app::wayland {

std::unique_ptr<Desktop> OpenWaylandDesktop(const DesktopOptions& options,
                                            const HolderFactory& make_holders);

}  // namespace app::wayland
