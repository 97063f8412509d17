// The viewer's button and modifier bits (app/platform.h) from the state an
// X pointer or key event carries: Button1 is the left button, Button2 the
// middle one and Button3 the right; Mod1 is Alt, as on every X keyboard map
// Debian ships.
#pragma once

namespace app::x11 {

int ViewerButtons(unsigned state);
int ViewerModifiers(unsigned state);

}  // namespace app::x11
