// Counts quick successive presses of the left button at one spot, as the
// window system's own double-click rule does: the count that ClickTracker
// takes (1 for a lone press, 2 for the second of a double click, ...).
//
// A press continues the count when it comes at most DoubleClickMs after the
// previous press and at most DoubleClickRadius pixels from it in each
// direction; otherwise the count starts again at 1. These are the values the
// SDL layer applies, so the viewer counts alike on every desktop.
//
// Invariants:
//  1. The first press counts 1; a press that continues counts one more than
//     the press before it.
//  2. Times are the window system's millisecond timestamps, which wrap
//     around: a press is judged by the time since the previous one, taken
//     modulo 2^32, so the wrap never breaks a count.
//  3. Nothing here depends on a window system.
#pragma once
#include <cstdint>

namespace app {

inline constexpr std::uint32_t DoubleClickMs = 500;
inline constexpr int DoubleClickRadius = 32;

class ClickCounter {
 public:
  // A press at window pixel (x, y) at time `ms`; returns its count.
  int Press(std::uint32_t ms, int x, int y);

 private:
  int count_ = 0;
  std::uint32_t last_ms_ = 0;
  int last_x_ = 0;
  int last_y_ = 0;
};

}  // namespace app
