// The seam between the viewer and the window system.
//
// The viewer's window logic (TwoModeBucketLifter) talks to the desktop only
// through this interface: the desktops (app/x11, app/wayland and app/win32)
// implement it for the real screen, and tests drive the same window logic
// through a scripted stand-in and a headless desktop.
//
// Invariants every implementation keeps:
//  1. Input reaches the viewer only inside PumpEvents, one handler call per
//     event, in the order the events arrived, each handler run to its end.
//  2. A picture given to AssignPicture is drawn unscaled, in the desktop's
//     logical pixels, at the surface's inner top-left corner and is on the
//     screen by the time the next PumpEvents returns, on every desktop, with
//     two bounded exceptions:
//     - where the window system paces the client (a Wayland compositor's
//       frame callback), the newest picture goes out in the first
//       PumpEvents after the window system asks for the next frame;
//     - while the window is hidden or minimised nothing of it shows; the
//       newest picture is on the screen when the first PumpEvents after the
//       window is shown again returns.
//     The platform keeps only the reference, never a copy.
//  3. EndProcess and Fatal never return. No handler runs after either.
#pragma once

#include <cstdint>
#include <string_view>

#include "frames/picture.h"

namespace app {

// Bits of the button and modifier states that a pointer move reports.
inline constexpr int LeftButton = 1;
inline constexpr int RightButton = 2;
inline constexpr int MiddleButton = 4;
inline constexpr int ShiftKey = 1;
inline constexpr int CtrlKey = 2;
inline constexpr int AltKey = 4;

// What the display surface reports. Coordinates are in the surface's user
// scale: origin at the inner top-left corner, SurfaceScaleWidth units across
// the inner width and SurfaceScaleHeight units down the inner height.
class SurfaceEvents {
 public:
  virtual void HandleKeyPress(std::uint16_t code) = 0;
  // `buttons` and `modifiers` combine the bits above.
  virtual void HandlePointerMove(int buttons, int modifiers, float x, float y) = 0;
  virtual void HandlePointerClick() = 0;
  virtual void HandlePointerDoubleClick() = 0;

 protected:
  ~SurfaceEvents() = default;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The picture that frame holder Image`k` keeps, k from 1 to frames::FrameCount. The reference
  // stays valid until the process ends.
  virtual const frames::Picture& HolderPicture(int k) = 0;

  // Puts `picture` on the display surface.
  virtual void AssignPicture(const frames::Picture& picture) = 0;

  // Handles every pending event (input and painting) in arrival order, then
  // returns.
  virtual void PumpEvents(SurfaceEvents& handlers) = 0;

  // Clears the main window's own drawing surface (the area under the display
  // surface); nothing visible changes.
  virtual void ClearWindow() = 0;

  // Ends the process at once with success status.
  [[noreturn]] virtual void EndProcess() = 0;

  // Reports `what` in one line and ends the process with failure status.
  [[noreturn]] virtual void Fatal(std::string_view what) = 0;
};

}  // namespace app
