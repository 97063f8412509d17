// Opens the viewer's desktop on the display the user's settings name.
//
// OpenDesktop creates everything hidden: the window with its caption and
// fixed client area, the display surface with its edge, and the holders
// Image1..Image36 with their decoded pictures.
//
// Invariants:
//  1. When OpenDesktop returns, every holder holds its decoded picture and
//     the window exists but is not shown.
//  2. Without a display OpenDesktop does not return: it prints one line
//     naming the cause on stderr and ends the process with status 1.
//  3. The product uses the default options; the others exist for tests and
//     benchmarks only.
#pragma once

#include <memory>

#include "app/desktop/desktop.h"

namespace app {

std::unique_ptr<Desktop> OpenDesktop(const DesktopOptions& options = {});

}  // namespace app
