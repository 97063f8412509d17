// The window's keyboard and mouse messages as the viewer's events, by the
// rules every desktop shares (SurfaceInput).
//
// Typed characters come from WM_CHAR (UTF-16 code units, a surrogate pair
// joined into its one character), Esc from the VK_ESCAPE key alone; held
// keys repeat as the system repeats them. The pointer's moves are reported
// in the surface's user scale; clicks and double clicks are counted in
// logical pixels, by the user's own double-click time and distance
// (CS_DBLCLKS gives the second press as WM_LBUTTONDBLCLK).
//
// Invariants:
//  1. Takes(message) says which messages Deliver handles; the window passes
//     each of them to Deliver alone, never to DefWindowProc.
//  2. Deliver reports to `to` at once, in the order the messages come; the
//     half of a surrogate pair waits here between two calls.
//  3. A left press captures the mouse and its release lets it go, so that
//     the release is reported wherever it happens, as on X11.
#pragma once

#include <windows.h>

#include "app/desktop/surface_input.h"
#include "app/platform.h"

namespace app::win32 {

class WindowInput {
 public:
  WindowInput();

  static bool Takes(UINT message);
  // One message of `window`, whose client area is at `scale`.
  void Deliver(SurfaceEvents& to, HWND window, int scale, UINT message, WPARAM w, LPARAM l);

 private:
  void Pointer(SurfaceEvents& to, HWND window, int scale, UINT message, WPARAM w, LPARAM l);

  SurfaceInput input_;
};

}  // namespace app::win32
