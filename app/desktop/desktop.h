// The viewer's desktop: the main window with its display surface and the 36
// decoded frame holders, as one Platform that main() opens (OpenDesktop,
// app/open_desktop.h) and shows.
//
// ShowWindow shows the window centred on the screen (on Wayland, where the
// compositor places it) with the keyboard focus on the surface; the caller
// runs the window's activation (RunAnimation) right after it.
#pragma once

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

}  // namespace app
