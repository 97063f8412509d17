/*
 * Answers where to centre the window, how much of a monitor is free and how fast it refreshes, by
 * asking the X server each time. The monitor list goes through CentringArea, which works on plain
 * rectangles and so can be tested without a server. RandR requests are made only after HasRandr
 * has confirmed the version they need, and the version is asked for once and kept. Each question
 * has a fallback: the whole screen, the monitor itself, or 0 hertz.
 */
#include "app/x11/screen.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/x11/window_properties.h"

namespace app::x11 {

Rect CentringArea(std::span<const Monitor> monitors, Rect screen) {
  if (monitors.empty()) return screen;
  // The first monitor marked primary wins if several are; with none marked, the order of the list
  // decides.
  const auto primary =
      std::find_if(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; });
  return primary != monitors.end() ? primary->area : monitors.front().area;
}

namespace {

class XScreen final : public ScreenQueries {
 public:
  XScreen(Display* display, Atom workarea)
      : display_(display),
        screen_(DefaultScreen(display)),
        root_(RootWindow(display, screen_)),
        workarea_(workarea) {}

  Rect MonitorArea() override {
    const Rect whole{0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
    if (!HasRandr(5)) return whole;  // a server without RandR 1.5 has one screen-wide monitor
    int count = 0;
    // True asks for active monitors only. The list belongs to Xlib and is copied into our own type
    // before it is freed below.
    XRRMonitorInfo* listed = XRRGetMonitors(display_, root_, True, &count);
    if (listed == nullptr) return whole;
    std::vector<Monitor> monitors;
    for (int i = 0; i < count; ++i) {
      monitors.push_back(
          {{listed[i].x, listed[i].y, listed[i].width, listed[i].height}, listed[i].primary != 0});
    }
    XRRFreeMonitors(listed);
    // A list with no entries is no special case here: CentringArea then returns the whole screen.
    return CentringArea(monitors, whole);
  }

  Rect UsableArea(Rect monitor) override {
    Rect usable = monitor;
    // The four values are used as x, y, width and height, and the result is their overlap with the
    // monitor. A monitor of 1920 x 1200 at 0,0 and a work area of 0, 30, 3000, 1170 give {0, 30,
    // 1920, 1170}.
    if (const auto values = FourCardinals(display_, root_, workarea_)) {
      const auto& v = *values;
      const int x = std::max(monitor.x, static_cast<int>(v[0]));
      const int y = std::max(monitor.y, static_cast<int>(v[1]));
      const int right = std::min(monitor.x + monitor.w, static_cast<int>(v[0] + v[2]));
      const int bottom = std::min(monitor.y + monitor.h, static_cast<int>(v[1] + v[3]));
      // A work area that misses the monitor would give a zero or negative size, so the whole
      // monitor is kept instead.
      if (right > x && bottom > y) usable = {x, y, right - x, bottom - y};
    }
    return usable;
  }

  // The rate of the primary output's mode (else the first output's).
  int RefreshHz() override {
    if (!HasRandr(3)) return 0;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root_);
    if (resources == nullptr) return 0;
    int hz = 0;
    RROutput output = XRRGetOutputPrimary(display_, root_);
    if (output == None && resources->noutput > 0) output = resources->outputs[0];
    // Output, controller and mode are looked up in turn, and a missing link leaves the later
    // pointers null. An output without a controller is showing nothing, so its rate stays 0.
    XRROutputInfo* info = output == None ? nullptr : XRRGetOutputInfo(display_, resources, output);
    XRRCrtcInfo* crtc = info == nullptr || info->crtc == None
                            ? nullptr
                            : XRRGetCrtcInfo(display_, resources, info->crtc);
    // The controller names its mode only by id; the timings are in the resources' list of modes.
    for (int i = 0; crtc != nullptr && i < resources->nmode; ++i) {
      const XRRModeInfo& mode = resources->modes[i];
      if (mode.id == crtc->mode && mode.hTotal > 0 && mode.vTotal > 0) {
        // The rate is the pixel clock over the pixels of a full frame, blanking included:
        // 148500000 / (2200 * 1125) = 60. The totals were checked above to keep the divisor from
        // being 0.
        hz = static_cast<int>(std::lround(static_cast<double>(mode.dotClock) /
                                          (static_cast<double>(mode.hTotal) * mode.vTotal)));
      }
    }
    // Each reply is freed only if it was obtained, and all paths past the resources request come
    // through here.
    if (crtc != nullptr) XRRFreeCrtcInfo(crtc);
    if (info != nullptr) XRRFreeOutputInfo(info);
    XRRFreeScreenResources(resources);
    return hz;
  }

 private:
  // Whether the server's RandR is version 1.`minor` or later: monitors
  // came with 1.5, the primary output and the current resources with 1.3,
  // and an older server answers their requests with an error.
  bool HasRandr(int minor) {
    // The extension must be known to exist before its version is asked. A server without it is
    // stored as 0, so it is not asked again.
    if (randr_version_ < 0) {
      int events = 0;
      int errors = 0;
      int major = 0;
      int found = 0;
      randr_version_ = XRRQueryExtension(display_, &events, &errors) != 0 &&
                               XRRQueryVersion(display_, &major, &found) != 0
                           ? major * 100 + found
                           : 0;
    }
    // Version 1.5 is stored as 105 and passes for minor 5, while 1.3 is 103 and fails; 0 fails for
    // both minors used here.
    return randr_version_ >= 100 + minor;
  }

  Display* display_;
  int screen_;
  Window root_;
  Atom workarea_;
  int randr_version_ = -1;  // major * 100 + minor, 0 where none; -1 until asked
};

}  // namespace

// The result keeps the display pointer without owning it, so the connection must stay open for as
// long as the result is used.
std::unique_ptr<ScreenQueries> XScreenQueries(Display* display, unsigned long workarea) {
  return std::make_unique<XScreen>(display, workarea);
}

}  // namespace app::x11
