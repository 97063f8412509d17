/*
 * Turns three environment settings into an ordered list of driver names or a refusal.
 * ChooseVideoDrivers decides from its argument alone, and ChooseVideoDriversFromEnvironment reads
 * the variables for it. Once the user's list names anything, the display flags are not consulted.
 */
#include "app/desktop/video_driver.h"

#include <cstdlib>
#include <string>

namespace app {
namespace {

// A variable set to an empty value counts as unset.
bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool ShowsWindows(std::string_view driver) {
  return driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

DriverChoice ChooseVideoDrivers(const DisplaySettings& settings) {
  DriverChoice choice;
  if (!settings.video_driver.empty()) {
    std::string_view rest = settings.video_driver;
    bool named_any = false;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      const std::string_view name = rest.substr(0, comma);
      // The npos case ends the loop; npos + 1 would wrap to 0 and read the same list again.
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      if (name.empty()) continue;
      // Set before the filter, so "dummy" leads to a refusal while "," falls through to the
      // display flags.
      named_any = true;
      if (ShowsWindows(name)) choice.drivers.emplace_back(name);
    }
    if (named_any && choice.drivers.empty()) {
      choice.refusal = "SDL_VIDEODRIVER=" + std::string(settings.video_driver) +
                       " names no driver that shows a window";
    }
    if (named_any) return choice;
  }
  if (settings.x11_display) choice.drivers.emplace_back("x11");
  if (settings.wayland_display) choice.drivers.emplace_back("wayland");
  if (choice.drivers.empty()) choice.refusal = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  return choice;
}

bool TriesX11First(const DriverChoice& choice) {
  return !choice.drivers.empty() && choice.drivers.front() == "x11";
}

DriverChoice ChooseVideoDriversFromEnvironment() {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  return ChooseVideoDrivers(
      {named != nullptr ? named : "", IsSet("DISPLAY"), IsSet("WAYLAND_DISPLAY")});
}

}  // namespace app
