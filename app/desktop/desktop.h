// The viewer's desktop: the main window with its display surface and the 36
// decoded frame holders, as one Platform that main() opens and shows.
//
// OpenDesktop creates everything hidden: the window with its caption and
// fixed client area, the display surface with its edge, and the holders
// Image1..Image36 with their decoded pictures. ShowWindow then shows the
// window centred on the screen (on Wayland, where the compositor places it)
// with the keyboard focus on the surface; the caller runs the window's
// activation (RunAnimation) right after it.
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
#include <string>

#include "app/identity.h"
#include "app/platform.h"

namespace app {

// The window's caption, its only on-screen help.
inline constexpr const char* WindowCaption =
    "VELMORIX BimoduliftViewer     Use: SpaceBar . / , + - * mouse     ESC:Quit";

struct DesktopOptions {
  // Wait for the display's refresh between two presentations (PresentPacer
  // keeps it). Benchmarks switch it off to measure the presentation itself.
  bool wait_for_refresh = true;
  // The window's class (X11 WM_CLASS, both parts; the Wayland app id),
  // which names the desktop entry that goes with the window.
  std::string window_class = AppId;
};

class Desktop : public Platform {
 public:
  // Shows the window centred on the screen and gives the display surface
  // the keyboard focus. Called once, before the window's activation runs.
  virtual void ShowWindow() = 0;
};

std::unique_ptr<Desktop> OpenDesktop(const DesktopOptions& options = {});

}  // namespace app
