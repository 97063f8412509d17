// The Windows desktop's window: one fixed-size top-level window whose whole
// client area is the display surface Picture1, drawn by the shared
// Presentation into a 24-bit top-down DIB section (the frames' own B, G, R
// bytes) and blitted to the screen.
//
// Geometry, scale and input follow the rules every desktop shares
// (app/desktop): a client area of 643 x 484 logical pixels in a frame with a
// caption, system menu and minimize box, neither sizable nor maximizable,
// centred on the primary monitor's work area; at scale s (the monitor's DPI
// by ScaleForDpi, 192 dpi giving 2) every client pixel is a whole s x s
// block. Typed characters come from WM_CHAR (UTF-16 code units, a surrogate
// pair joined into its character), Esc from the VK_ESCAPE key alone, held
// keys repeat as the system repeats them; the pointer's moves are reported
// in the surface's user scale, clicks and double clicks by SurfaceInput with
// the user's own double-click time and distance (CS_DBLCLKS).
//
// Invariants:
//  1. Create makes the window hidden, at the scale of the primary monitor,
//     with the DIB of the client area drawn; ShowWindow shows it with the
//     keyboard focus.
//  2. Handlers run only inside PumpEvents, one message at a time, in
//     arrival order. A picture assigned before a PumpEvents is drawn into
//     the DIB and blitted (only the rectangle the presentation changed)
//     before it returns, no sooner than one refresh period of the monitor
//     after the last; while the window is minimised nothing is blitted and
//     the pictures go on being drawn.
//  3. WM_PAINT blits the DIB where the window is uncovered, and face colour
//     where the window is larger than the client area.
//  4. WM_DPICHANGED redraws the surface at the new scale and resizes the
//     window to the client size at it, at the place Windows suggests.
//  5. WM_CLOSE ends the process with status 0; Fatal shows its line on the
//     standard error where there is one (a console, a pipe, a file), else in
//     a message box, and ends with status 1.
#pragma once

#include <windows.h>

#include <string_view>

#include "app/desktop/presenting_desktop.h"
#include "app/desktop/surface_input.h"

namespace app::win32 {

// The window class's name.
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

  HWND Handle() const { return window_; }
  int Scale() const { return scale_; }

 protected:
  void ShowFatal(std::string_view what) override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void UseScale(int scale);
  void Present();
  void Paint();
  void Char(wchar_t unit);
  void Pointer(UINT message, WPARAM w, LPARAM l);

  HINSTANCE instance_;
  HWND window_ = nullptr;
  HDC memory_ = nullptr;   // holds the DIB for blitting
  HBITMAP dib_ = nullptr;  // the client area's pixels, top-down
  HGDIOBJ old_bitmap_ = nullptr;
  HBRUSH face_ = nullptr;  // beyond the client area
  PixelTarget target_{};
  int scale_ = 1;
  wchar_t high_surrogate_ = 0;         // the first half of a pair, until the second
  SurfaceEvents* handlers_ = nullptr;  // inside PumpEvents only
  SurfaceInput input_;
};

// The window's frame style: caption, system menu and minimize box, no
// sizing border, no maximize box.
inline constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The scale of a monitor of `dpi` whose work area is `work`: the desktop's
// rule (ScaleForDpi), as large as still fits the work area with its frame.
int ScaleFor(int dpi, RECT work);

}  // namespace app::win32
