#include "app/win32/win32_window.h"

#include <string>

#include "app/identity.h"
#include "app/win32/fatal_box.h"
#include "app/win32/wide_text.h"
#include "app/win32/window_geometry.h"

namespace app::win32 {

Win32Window::Win32Window(const DesktopOptions& options, HINSTANCE instance)
    : PresentingDesktop(options.wait_for_refresh), instance_(instance) {}

Win32Window::~Win32Window() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void Win32Window::Create() {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  // CS_DBLCLKS: the second press of a double click, by the user's own time
  // and distance, comes as WM_LBUTTONDBLCLK.
  type.style = CS_DBLCLKS;
  type.lpfnWndProc = Procedure;
  type.hInstance = instance_;
  type.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(1));
  type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  type.lpszClassName = WindowClassName;
  if (RegisterClassExW(&type) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    Fatal("cannot register the window class");
  }

  const MonitorFacts monitor = PrimaryMonitor();
  const int scale = ScaleFor(static_cast<int>(monitor.dpi), monitor.work);
  const Rect place = PlacedOn(monitor, scale);
  const std::wstring caption = Wide(WindowCaption);
  window_ = CreateWindowExW(0, WindowClassName, caption.c_str(), WindowStyle, place.x, place.y,
                            place.w, place.h, nullptr, nullptr, instance_, this);
  if (window_ == nullptr) Fatal("cannot create the window");
  UseScale(scale);

  if (const int hz = RefreshHz(); hz > 0) Shown().SetRefreshHz(hz);
}

void Win32Window::ShowWindow() {
  ::ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  SetFocus(window_);
  UpdateWindow(window_);
}

void Win32Window::PumpEvents(SurfaceEvents& handlers) {
  handlers_ = &handlers;
  if (Shown().Pending()) Present();
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  handlers_ = nullptr;
}

// The DIB covers the client area, so nothing of the window's own background
// shows; clearing it fills whatever the layout leaves uncovered.
void Win32Window::ClearWindow() {
  Presentation::ClearWindow(surface_.Target(), scale_);
}

void Win32Window::ShowFatal(std::string_view what) {
  ShowFatalLine(what);
}

LRESULT CALLBACK Win32Window::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* made = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    made->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self != nullptr ? self->Handle(message, w, l) : DefWindowProcW(window, message, w, l);
}

LRESULT Win32Window::Handle(UINT message, WPARAM w, LPARAM l) {
  if (WindowInput::Takes(message)) {
    if (handlers_ != nullptr) input_.Deliver(*handlers_, window_, scale_, message, w, l);
    return 0;
  }
  switch (message) {
    case WM_PAINT:
      surface_.Paint(window_, scale_);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_DPICHANGED:
      DpiChanged(HIWORD(w), *reinterpret_cast<const RECT*>(l));
      return 0;
    case WM_CLOSE:
      EndProcess();
    default:
      return DefWindowProcW(window_, message, w, l);
  }
}

void Win32Window::DpiChanged(UINT dpi, const RECT& suggested) {
  const int scale = ScaleFor(static_cast<int>(dpi), WorkAreaNear(suggested));
  // The frame as the window now draws it (by now at the new density).
  const RECT frame = FrameFor(scale, GetDpiForWindow(window_));
  UseScale(scale);
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, frame.right - frame.left,
               frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window_, nullptr, FALSE);
}

// A new DIB of the client area at `scale`, drawn whole.
void Win32Window::UseScale(int scale) {
  if (!surface_.Resize(scale)) Fatal("out of memory");
  scale_ = scale;
  Shown().DrawSurface(surface_.Target(), scale_);
}

void Win32Window::Present() {
  const Rect changed = PresentWhenDue(surface_.Target(), scale_);
  // Minimised, nothing of the window shows: the picture waits in the DIB
  // for the WM_PAINT that restoring brings.
  if (!IsIconic(window_)) surface_.Blit(window_, changed);
}

}  // namespace app::win32
