#include "app/desktop/window_placement.h"

#include <algorithm>

namespace app {
namespace {

// The start of a span `length` long centred in one of `room` from `origin`;
// the origin itself where it is longer than the room.
int CentredStart(int origin, int room, int length) {
  return origin + std::max(room - length, 0) / 2;
}

}  // namespace

Rect PlacedIn(int width, int height, Rect area) {
  return {CentredStart(area.x, area.w, width), CentredStart(area.y, area.h, height), width, height};
}

}  // namespace app
