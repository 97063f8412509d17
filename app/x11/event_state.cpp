/*
 * Each function tests three mask bits of the event's state word on their own and ORs the matching
 * viewer bits together, so buttons or keys held at once all show and other bits are ignored.
 */
#include "app/x11/event_state.h"

#include <X11/X.h>

#include "app/platform.h"

namespace app::x11 {

int ViewerButtons(unsigned state) {
  return ((state & Button1Mask) ? LeftButton : 0) | ((state & Button3Mask) ? RightButton : 0) |
         ((state & Button2Mask) ? MiddleButton : 0);
}

int ViewerModifiers(unsigned state) {
  return ((state & ShiftMask) ? ShiftKey : 0) | ((state & ControlMask) ? CtrlKey : 0) |
         ((state & Mod1Mask) ? AltKey : 0);
}

}  // namespace app::x11
