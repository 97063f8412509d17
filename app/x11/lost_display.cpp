/*
 * One function words a closed connection, with the display's name, for the desktop's ending
 * report; the other decides from an X error's fields alone whether the given window is gone.
 */
#include "app/x11/lost_display.h"

#include <X11/Xlib.h>

#include <string>

#include "app/desktop/ending.h"

namespace app::x11 {

int EndOnLostConnection(Display* display) {
  ReportLostDisplay(std::string("the connection to X server ") + DisplayString(display) +
                    " was closed");
}

bool SaysWindowGone(unsigned long resource, int error_code, unsigned long window) {
  // Without the test for 0, an error about resource 0 would match while there is no window.
  return window != 0 && resource == window &&
         (error_code == BadWindow || error_code == BadDrawable);
}

}  // namespace app::x11
