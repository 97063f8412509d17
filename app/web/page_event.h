// One event of the page, as the page's script queues it for the viewer, and
// its delivery to the viewer by the shared rules (SurfaceInput).
//
// The script queues what the browser reports in the area's own CSS pixels,
// which are the surface's logical pixels; the record crosses into the
// program as a row of numbers (RecordSize of them), the first naming the
// kind.
//
// Invariants:
//  1. A typed character goes through SurfaceInput::Type alone, so control
//     characters and surrogates type nothing and a character above U+FFFF
//     types its surrogate pair; Esc comes only from the Escape key.
//  2. A position at scale s is taken in the device pixel it lies in
//     (floor of s times the CSS pixel), so that pointer positions map to the
//     surface's user scale exactly as on a desktop of scale s; presses are
//     judged in the logical pixel that device pixel lies in.
//  3. A record of an unknown kind delivers nothing.
#pragma once

#include <array>
#include <cstdint>

#include "app/desktop/surface_input.h"
#include "app/platform.h"

namespace app::web {

enum class PageEventKind {
  None = 0,         // the queue is empty
  Key = 1,          // a: the code point a key typed
  Escape = 2,       // the Escape key
  Move = 3,         // a: buttons, b: modifiers, c, d: x, y
  Press = 4,        // a: time in ms, c, d: x, y
  DoubleClick = 5,  // the same, judged by the browser the second of a double click
  Release = 6,      // a: 1 where it came up over the area
  Density = 7,      // a: the device pixel ratio now
};

inline constexpr int RecordSize = 6;
using PageRecord = std::array<double, RecordSize>;

struct PageEvent {
  PageEventKind kind = PageEventKind::None;
  char32_t character = 0;
  int buttons = 0;
  int modifiers = 0;
  double x = 0;  // CSS pixels from the area's top-left corner
  double y = 0;
  std::uint32_t ms = 0;
  bool over_area = false;
  double ratio = 1;
};

PageEvent ReadPageEvent(const PageRecord& record);

// Delivers `event` to `to` at surface scale `scale`; a Density event is the
// desktop's own business and delivers nothing here.
void Deliver(const PageEvent& event, SurfaceInput& input, SurfaceEvents& to, int scale);

}  // namespace app::web
