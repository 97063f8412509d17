#include "app/desktop/display_choice.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace app {
namespace {

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Where WAYLAND_DISPLAY is unset, the client library connects to wayland-0
// in the runtime directory: a compositor there is announced too.
bool DefaultWaylandSocket() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime != '/') return false;
  struct stat status {};
  return stat((std::string(runtime) + "/wayland-0").c_str(), &status) == 0 &&
         S_ISSOCK(status.st_mode);
}

}  // namespace

DisplayChoice ChooseDisplays(const DisplaySettings& settings) {
  DisplayChoice choice;
  if (settings.x11_display) choice.order.push_back(DisplayKind::X11);
  if (settings.wayland_display) choice.order.push_back(DisplayKind::Wayland);
  if (choice.order.empty()) choice.refusal = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  return choice;
}

DisplaySettings DisplaySettingsFromEnvironment() {
  return {IsSet("DISPLAY"), IsSet("WAYLAND_DISPLAY") || DefaultWaylandSocket()};
}

}  // namespace app
