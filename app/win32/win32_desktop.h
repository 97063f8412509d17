// The desktop on Windows straight through the Windows API: one fixed-size
// window whose client area is the display surface Picture1, drawn into a DIB
// section (win32_window.h). Nothing but the system's own libraries: GDI for
// the pixels, WIC for the frames' JPEG data (frames/).
//
// Invariants:
//  1. The process is aware of each monitor's density (per-monitor v2, which
//     the program's manifest declares too), so that Windows never stretches
//     the window's pixels: the window scales them itself, crisply.
//  2. OpenWin32Desktop returns the window hidden, with every holder decoded;
//     what it cannot make is fatal.
#pragma once

#include <memory>

#include "app/desktop/desktop.h"
#include "app/desktop/holder_source.h"

namespace app::win32 {

std::unique_ptr<Desktop> OpenWin32Desktop(const DesktopOptions& options,
                                          const HolderFactory& make_holders);

}  // namespace app::win32
