#include "app/win32/window_geometry.h"

#include <shellscalingapi.h>

#include "app/desktop/desktop_scale.h"
#include "app/desktop/surface_layout.h"
#include "app/desktop/window_placement.h"

namespace app::win32 {
namespace {

Rect FromRect(const RECT& r) {
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace

MonitorFacts PrimaryMonitor() {
  const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MonitorFacts facts;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(primary, &monitor);
  facts.work = monitor.rcWork;
  UINT dpi_x = 96;
  UINT dpi_y = 96;
  facts.dpi = SUCCEEDED(GetDpiForMonitor(primary, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y))
                  ? dpi_x
                  : GetDpiForSystem();
  return facts;
}

RECT WorkAreaNear(const RECT& place) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

int RefreshHz() {
  // Windows reports 0 or 1 for "the hardware's default", which leaves the
  // pacer its own period.
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return 0;
  return mode.dmDisplayFrequency > 1 ? static_cast<int>(mode.dmDisplayFrequency) : 0;
}

RECT FrameFor(int scale, UINT dpi) {
  RECT frame{0, 0, ClientWidth * scale, ClientHeight * scale};
  AdjustWindowRectExForDpi(&frame, WindowStyle, FALSE, 0, dpi);
  return frame;
}

int ScaleFor(int dpi, RECT work) {
  const RECT frame = FrameFor(1, static_cast<UINT>(dpi));
  return FittingScale(ScaleForDpi(dpi), work.right - work.left, work.bottom - work.top,
                      frame.right - frame.left - ClientWidth,
                      frame.bottom - frame.top - ClientHeight);
}

Rect PlacedOn(const MonitorFacts& monitor, int scale) {
  const RECT frame = FrameFor(scale, monitor.dpi);
  return PlacedIn(frame.right - frame.left, frame.bottom - frame.top, FromRect(monitor.work));
}

}  // namespace app::win32
