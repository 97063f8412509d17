// The Windows desktop's window: one fixed-size top-level window whose whole
// client area is the display surface Picture1, drawn by the shared
// Presentation into a DIB section (dib_surface.h) and blitted to the screen.
//
// Its geometry and scale are window_geometry.h's: a client area of
// 643 x 484 logical pixels in a fixed frame, placed on the primary monitor's
// work area (centred where it fits, its caption kept on the work area where
// it does not); at scale s (the monitor's DPI by ScaleForDpi, 192 dpi
// giving 2, 144 dpi giving 1) every client pixel is a whole s x s block.
// Its keys and pointer are window_input.h's.
//
// Invariants:
//  1. Create makes the window hidden, at the scale of the primary monitor,
//     with the DIB of the client area drawn; ShowWindow shows it with the
//     keyboard focus. It is the one window of class WindowClassName that
//     the object owns, and is destroyed with it.
//  2. Handlers run only inside PumpEvents, one message at a time, in
//     arrival order. A picture assigned before a PumpEvents is drawn into
//     the DIB and blitted (only the rectangle the presentation changed)
//     before it returns, no sooner than one refresh period of the monitor
//     after the last.
//  3. Minimised, the window shows nothing, so nothing is blitted; the
//     pictures go on being drawn into the DIB, and the first PumpEvents
//     after the window is restored shows the newest of them (restoring
//     invalidates the client area, and its WM_PAINT is handled in that
//     pump).
//  4. WM_PAINT blits the DIB where the window is uncovered, and face colour
//     where the window is larger than the client area.
//  5. WM_DPICHANGED redraws the surface at the new scale and resizes the
//     window to the client size at it, at the place Windows suggests.
//  6. WM_CLOSE ends the process with status 0. Every fatal error ends
//     through Fatal, which shows its line the Windows way (fatal_box.h) and
//     ends with status 1.
#pragma once

#include <windows.h>

#include <string_view>

#include "app/desktop/presenting_desktop.h"
#include "app/win32/dib_surface.h"
#include "app/win32/window_input.h"

namespace app::win32 {

// The window class's name, by which another program (or a test) finds the
// window: FindWindowW(WindowClassName, nullptr).
inline constexpr const wchar_t* WindowClassName = L"TwoModeBucketLifter";

class Win32Window final : public PresentingDesktop {
 public:
  Win32Window(const DesktopOptions& options, HINSTANCE instance);
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;
  ~Win32Window() override;

  // The window, hidden; fatal where Windows refuses it.
  void Create();

  void ShowWindow() override;
  void PumpEvents(SurfaceEvents& handlers) override;
  void ClearWindow() override;

 protected:
  void ShowFatal(std::string_view what) override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void DpiChanged(UINT dpi, const RECT& suggested);
  void UseScale(int scale);
  void Present();

  HINSTANCE instance_;
  HWND window_ = nullptr;
  DibSurface surface_;
  int scale_ = 1;
  SurfaceEvents* handlers_ = nullptr;  // inside PumpEvents only
  WindowInput input_;
};

}  // namespace app::win32
