// Where a desktop puts a new window of a given size within an area of the
// screen (a monitor, or its work area): centred, and never with its caption
// off the top or its left edge off the side.
//
// Invariants:
//  1. The box keeps its size: PlacedIn(w, h, area) is w x h wherever it lies.
//  2. Where the box fits the area in a direction, it is centred in that
//     direction (rounded toward the area's origin when the difference is
//     odd); where it does not fit, its top (or left) edge lies on the
//     area's, so that a window's caption and system menu stay on the screen
//     and only its far side hangs off.
//  3. The two directions are decided apart; nothing here depends on a
//     window system.
#pragma once

#include "app/desktop/rect.h"

namespace app {

Rect PlacedIn(int width, int height, Rect area);

}  // namespace app
