// The process environment that SDL and Xlib read while the desktop opens.
//
// SDL takes the window's class and app id, and Xlib and SDL their optional
// services, from environment variables read as the video driver starts.
// PrepareEnvironment sets the viewer's values where the user set none.
//
// Invariants:
//  1. A variable the user set keeps the user's value.
//  2. Called once, before the process starts any thread of its own: setenv
//     may move the environment while another thread reads it.
#pragma once

namespace app::sdl {

void PrepareEnvironment();

}  // namespace app::sdl
