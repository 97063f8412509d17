// How many device pixels the window gives each of its logical pixels on a
// desktop of higher density.
//
// A desktop publishes its scale as a density (X11: Xft.dpi in the resource
// database, 96 for an ordinary screen, 192 at 200 %). The window keeps its
// size in the desktop's logical pixels: at scale s its client area is
// 643 s x 484 s device pixels and every pixel of the surface is an s x s
// block, so only whole scales keep the picture crisp.
//
// Invariants:
//  1. ScaleForDpi is dpi / 96 rounded to the nearest whole number, halves
//     rounded down, and at least 1 (also for a missing or nonsensical dpi).
//  2. FittingScale is the largest s from 1 to `wanted` whose client area,
//     with the window's frame around it, fits the usable area, and 1 when
//     none does. The frame (caption and borders) keeps its size at every
//     scale: it is drawn at the desktop's density, not the picture's.
//  3. Nothing here depends on a window system.
#pragma once
#include <string_view>

namespace app {

inline constexpr double OrdinaryDpi = 96;

int ScaleForDpi(double dpi);
// The density a resource value such as Xft.dpi gives (" 192", "144.5");
// 0 when the text holds no number.
double DpiFromResource(std::string_view text);
// `frame_width` and `frame_height`: what the window's frame adds to the
// client area, where the desktop knows it before the window is made (Win32);
// 0 where a window manager adds its own frame afterwards (X11).
int FittingScale(int wanted, int usable_width, int usable_height, int frame_width = 0,
                 int frame_height = 0);

}  // namespace app
