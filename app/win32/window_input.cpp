#include "app/win32/window_input.h"

#include <windowsx.h>

#include <algorithm>

#include "app/desktop/desktop_scale.h"
#include "app/desktop/surface_layout.h"
#include "app/desktop/surface_scale.h"

namespace app::win32 {
namespace {

// The viewer's button and modifier bits of a mouse message.
int Buttons(WPARAM w) {
  return ((w & MK_LBUTTON) != 0 ? LeftButton : 0) | ((w & MK_RBUTTON) != 0 ? RightButton : 0) |
         ((w & MK_MBUTTON) != 0 ? MiddleButton : 0);
}
int Modifiers(WPARAM w) {
  return ((w & MK_SHIFT) != 0 ? ShiftKey : 0) | ((w & MK_CONTROL) != 0 ? CtrlKey : 0) |
         (GetKeyState(VK_MENU) < 0 ? AltKey : 0);
}

// The user's own double click: its time, and its reach in logical pixels
// (the system metric is the whole box's width, in device pixels of the
// system's density).
ClickReach UsersDoubleClick() {
  const UINT dpi = GetDpiForSystem();
  const int box = GetSystemMetricsForDpi(SM_CXDOUBLECLK, dpi);
  return {static_cast<std::uint32_t>(GetDoubleClickTime()),
          std::max(1, box / 2 / std::max(1, ScaleForDpi(dpi)))};
}

}  // namespace

WindowInput::WindowInput() : input_(UsersDoubleClick()) {}

bool WindowInput::Takes(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
      return true;
    default:
      return false;
  }
}

void WindowInput::Deliver(SurfaceEvents& to, HWND window, int scale, UINT message, WPARAM w,
                          LPARAM l) {
  switch (message) {
    case WM_KEYDOWN:
      if (w == VK_ESCAPE) SurfaceInput::Escape(to);
      break;
    case WM_CHAR:
      input_.TypeUtf16(to, static_cast<char16_t>(w));
      break;
    default:
      Pointer(to, window, scale, message, w, l);
      break;
  }
}

void WindowInput::Pointer(SurfaceEvents& to, HWND window, int scale, UINT message, WPARAM w,
                          LPARAM l) {
  const int x = GET_X_LPARAM(l);
  const int y = GET_Y_LPARAM(l);
  const auto ms = static_cast<std::uint32_t>(GetMessageTime());
  switch (message) {
    case WM_MOUSEMOVE: {
      const SurfacePoint at = ClientToSurface(x, y, scale);
      to.HandlePointerMove(Buttons(w), Modifiers(w), at.x, at.y);
      break;
    }
    case WM_LBUTTONDOWN: {
      SetCapture(window);
      const LogicalPoint at = ToLogical(x, y, scale);
      input_.LeftPress(to, ms, at.x, at.y);
      break;
    }
    case WM_LBUTTONDBLCLK: {
      SetCapture(window);
      const LogicalPoint at = ToLogical(x, y, scale);
      input_.LeftDoubleClick(to, ms, at.x, at.y);
      break;
    }
    case WM_LBUTTONUP:
      ReleaseCapture();
      input_.LeftRelease(to, OverClientArea(x, y, scale));
      break;
    default:
      break;
  }
}

}  // namespace app::win32
