#include "app/win32/win32_window.h"

#include <shellscalingapi.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

#include "app/desktop/desktop_scale.h"
#include "app/desktop/ending.h"
#include "app/desktop/surface_layout.h"
#include "app/desktop/surface_scale.h"
#include "app/identity.h"

namespace app::win32 {
namespace {

std::wstring Wide(std::string_view text) {
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

RECT FrameFor(int scale, UINT dpi) {
  RECT frame{0, 0, ClientWidth * scale, ClientHeight * scale};
  AdjustWindowRectExForDpi(&frame, WindowStyle, FALSE, 0, dpi);
  return frame;
}

HMONITOR PrimaryMonitor() {
  return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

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

int ScaleFor(int dpi, RECT work) {
  const RECT frame = FrameFor(1, static_cast<UINT>(dpi));
  return FittingScale(ScaleForDpi(dpi), work.right - work.left, work.bottom - work.top,
                      frame.right - frame.left - ClientWidth,
                      frame.bottom - frame.top - ClientHeight);
}

Win32Window::Win32Window(const DesktopOptions& options, HINSTANCE instance)
    : PresentingDesktop(options.wait_for_refresh, 0),
      instance_(instance),
      input_(UsersDoubleClick()) {}

Win32Window::~Win32Window() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (memory_ != nullptr) {
    SelectObject(memory_, old_bitmap_);
    DeleteDC(memory_);
  }
  if (dib_ != nullptr) DeleteObject(dib_);
  if (face_ != nullptr) DeleteObject(face_);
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
  face_ = CreateSolidBrush(RGB(Face.r, Face.g, Face.b));

  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(PrimaryMonitor(), &monitor);
  UINT dpi_x = 96;
  UINT dpi_y = 96;
  if (FAILED(GetDpiForMonitor(PrimaryMonitor(), MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y))) {
    dpi_x = GetDpiForSystem();
  }
  const int scale = ScaleFor(static_cast<int>(dpi_x), monitor.rcWork);
  const RECT frame = FrameFor(scale, dpi_x);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const RECT& work = monitor.rcWork;
  const std::wstring caption = Wide(WindowCaption);
  window_ = CreateWindowExW(0, WindowClassName, caption.c_str(), WindowStyle,
                            work.left + (work.right - work.left - width) / 2,
                            work.top + (work.bottom - work.top - height) / 2, width, height,
                            nullptr, nullptr, instance_, this);
  if (window_ == nullptr) Fatal("cannot create the window");
  UseScale(scale);

  // The monitor's refresh rate paces the pictures; Windows reports 0 or 1
  // for "the hardware's default", which leaves the pacer its own period.
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1) {
    Shown().SetRefreshHz(static_cast<int>(mode.dmDisplayFrequency));
  }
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
  Presentation::ClearWindow(target_, scale_);
}

void Win32Window::ShowFatal(std::string_view what) {
  // A GUI program has no terminal: where standard error leads nowhere the
  // user sees the line in a message box.
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error != nullptr && error != INVALID_HANDLE_VALUE &&
      GetFileType(error) != FILE_TYPE_UNKNOWN) {
    PrintFatal(what);
    return;
  }
  const std::wstring line = Wide(std::string(ProgramName) + ": fatal: " + std::string(what));
  MessageBoxW(nullptr, line.c_str(), Wide(ProgramName).c_str(), MB_OK | MB_ICONERROR);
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
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_KEYDOWN:
      if (w == VK_ESCAPE && handlers_ != nullptr) SurfaceInput::Escape(*handlers_);
      return 0;
    case WM_CHAR:
      Char(static_cast<wchar_t>(w));
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
      Pointer(message, w, l);
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(l);
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      GetMonitorInfoW(MonitorFromRect(suggested, MONITOR_DEFAULTTONEAREST), &monitor);
      const UINT dpi = HIWORD(w);
      const int scale = ScaleFor(static_cast<int>(dpi), monitor.rcWork);
      // The frame as the window now draws it (by now at the new density).
      const RECT frame = FrameFor(scale, GetDpiForWindow(window_));
      UseScale(scale);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, frame.right - frame.left,
                   frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    }
    case WM_CLOSE:
      EndProcess();
    default:
      return DefWindowProcW(window_, message, w, l);
  }
}

// A new DIB of the client area at `scale`, drawn whole.
void Win32Window::UseScale(int scale) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = ClientWidth * scale;
  info.bmiHeader.biHeight = -ClientHeight * scale;  // top-down, as the core draws
  info.bmiHeader.biPlanes = 1;
  // 24 bits: the frames' own B, G, R bytes, so that a picture row at scale 1
  // is one copy; GDI converts to the screen's format as it blits.
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib == nullptr) Fatal("out of memory");
  if (memory_ == nullptr) {
    memory_ = CreateCompatibleDC(nullptr);
    old_bitmap_ = SelectObject(memory_, dib);
  } else {
    SelectObject(memory_, dib);
    DeleteObject(dib_);
  }
  dib_ = dib;
  scale_ = scale;
  // A DIB's rows are padded to whole 32-bit words.
  const int pitch = (ClientWidth * scale * 3 + 3) / 4 * 4;
  target_ = {static_cast<std::uint8_t*>(bits), ClientWidth * scale, ClientHeight * scale, pitch,
             PixelLayout::Bgr24};
  Shown().DrawSurface(target_, scale_);
}

void Win32Window::Present() {
  const Rect changed = PresentWhenDue(target_, scale_);
  // Minimised, nothing of the window shows: the picture waits in the DIB
  // for the WM_PAINT that restoring brings.
  if (IsIconic(window_) || changed.w <= 0 || changed.h <= 0) return;
  HDC screen = GetDC(window_);
  BitBlt(screen, changed.x, changed.y, changed.w, changed.h, memory_, changed.x, changed.y,
         SRCCOPY);
  ReleaseDC(window_, screen);
}

void Win32Window::Paint() {
  PAINTSTRUCT paint;
  HDC screen = BeginPaint(window_, &paint);
  const RECT& r = paint.rcPaint;
  const ExposedArea exposed =
      Presentation::Exposed({r.left, r.top, r.right - r.left, r.bottom - r.top}, scale_);
  if (exposed.image.w > 0 && exposed.image.h > 0) {
    BitBlt(screen, exposed.image.x, exposed.image.y, exposed.image.w, exposed.image.h, memory_,
           exposed.image.x, exposed.image.y, SRCCOPY);
  }
  for (int i = 0; i < exposed.beyond_count; ++i) {
    const Rect& part = exposed.beyond[static_cast<std::size_t>(i)];
    const RECT fill{part.x, part.y, part.x + part.w, part.y + part.h};
    FillRect(screen, &fill, face_);
  }
  EndPaint(window_, &paint);
}

// One UTF-16 code unit typed; a surrogate pair is one character, typed when
// its second half comes. A half without its other half types nothing.
void Win32Window::Char(wchar_t unit) {
  if (handlers_ == nullptr) return;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    high_surrogate_ = unit;
    return;
  }
  char32_t character = unit;
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (high_surrogate_ == 0) return;
    character = 0x10000 + ((static_cast<char32_t>(high_surrogate_) - 0xD800) << 10) +
                (static_cast<char32_t>(unit) - 0xDC00);
  }
  high_surrogate_ = 0;
  SurfaceInput::Type(*handlers_, character);
}

void Win32Window::Pointer(UINT message, WPARAM w, LPARAM l) {
  if (handlers_ == nullptr) return;
  const int x = GET_X_LPARAM(l);
  const int y = GET_Y_LPARAM(l);
  const auto ms = static_cast<std::uint32_t>(GetMessageTime());
  switch (message) {
    case WM_MOUSEMOVE: {
      const SurfacePoint at = ClientToSurface(x, y, scale_);
      handlers_->HandlePointerMove(Buttons(w), Modifiers(w), at.x, at.y);
      break;
    }
    case WM_LBUTTONDOWN:
      // The release is ours wherever it happens, as on X11.
      SetCapture(window_);
      input_.LeftPress(*handlers_, ms, x / scale_, y / scale_);
      break;
    case WM_LBUTTONDBLCLK:
      SetCapture(window_);
      input_.LeftDoubleClick(*handlers_, ms, x / scale_, y / scale_);
      break;
    case WM_LBUTTONUP:
      ReleaseCapture();
      input_.LeftRelease(*handlers_, OverClientArea(x, y, scale_));
      break;
    default:
      break;
  }
}

}  // namespace app::win32
