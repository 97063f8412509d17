// Which of SDL's video drivers the viewer tries, and in what order.
//
// The choice is the platform's own setting, as DISPLAY is: SDL_VIDEODRIVER
// when the user names a driver (or a comma-separated list of them); otherwise
// X11 where DISPLAY is set (the X server places the window centred), native
// Wayland where a compositor is announced; where neither is, the refusal
// says so.
//
// Invariants:
//  1. A driver that shows no window (offscreen, dummy, evdev) is never tried:
//     naming only such drivers is refused with a reason, since the viewer
//     never runs unseen.
//  2. `drivers` is empty exactly when `refusal` is not.
//  3. Nothing here depends on a window system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

struct DisplaySettings {
  std::string_view video_driver;  // SDL_VIDEODRIVER, empty when unset
  bool x11_display = false;       // DISPLAY is set
  bool wayland_display = false;   // WAYLAND_DISPLAY is set
};

struct DriverChoice {
  std::vector<std::string> drivers;  // to try in this order
  std::string refusal;               // non-empty: try nothing, say this
};

bool ShowsWindows(std::string_view driver);
DriverChoice ChooseVideoDrivers(const DisplaySettings& settings);
// Whether `choice` tries X11 before anything else.
bool TriesX11First(const DriverChoice& choice);

// The choice for this process's SDL_VIDEODRIVER, DISPLAY and WAYLAND_DISPLAY.
DriverChoice ChooseVideoDriversFromEnvironment();

}  // namespace app
