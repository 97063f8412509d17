/*
 * Parses the display's resource string into a temporary database, looks up one entry and converts
 * its text to a number.
 */
#include "app/x11/xft_dpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <string_view>

#include "app/desktop/desktop_scale.h"

namespace app::x11 {

double XftDpi(Display* display) {
  // The resource database as the display had it when we connected.
  const char* resources = XResourceManagerString(display);
  if (resources == nullptr) return 0;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (database == nullptr) return 0;
  char* type = nullptr;
  XrmValue value{};
  double dpi = 0;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    // The size counts the terminating NUL: "192" has size 4 and gives 3 characters. Size 0 would
    // wrap around.
    dpi = DpiFromResource(std::string_view(value.addr, value.size > 0 ? value.size - 1 : 0));
  }
  // value.addr points into the database, so the text is converted before this.
  XrmDestroyDatabase(database);
  return dpi;
}

}  // namespace app::x11
