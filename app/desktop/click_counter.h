// Turns left-button presses and releases on the display surface into the
// viewer's clicks and double clicks, counting quick presses itself so that
// every desktop counts alike.
//
// A press continues the count of quick presses when it comes at most
// DoubleClickMs after the previous press and at most DoubleClickRadius
// pixels from it in each direction; otherwise the count starts again at 1.
// The rule on that count is the classic desktop one:
//  - an odd-numbered press (the first of a pair) starts a click, which is
//    delivered when that button is released over the surface;
//  - an even-numbered press is a double click, delivered at the press; its
//    release is no click.
// So a double click reports a click (the first press and release) and then
// the double click. Pointer moves between the presses change nothing: only
// the presses' own times and places count.
//
// Invariants:
//  1. At most one click per press; never a click without a press before it.
//  2. A release away from the surface delivers nothing and ends the press.
//  3. Times are the window system's millisecond timestamps, which wrap
//     around: a press is judged by the time since the previous one, taken
//     modulo 2^32, so the wrap never breaks a count.
//  4. Nothing here depends on a window system.
#pragma once

#include <cstdint>

namespace app {

inline constexpr std::uint32_t DoubleClickMs = 500;
inline constexpr int DoubleClickRadius = 32;

enum class PressOutcome { None, DoubleClick };

// How quick and how near a press must come after the previous one to
// continue its count: the viewer's own rule, or the user's settings where a
// window system keeps them (Windows).
struct ClickReach {
  std::uint32_t ms = DoubleClickMs;
  int radius = DoubleClickRadius;  // in each direction
};

class ClickCounter {
 public:
  explicit ClickCounter(ClickReach reach = {}) : reach_(reach) {}

  // A left-button press at logical pixel (x, y) at time `ms`.
  PressOutcome Press(std::uint32_t ms, int x, int y);
  // A press the window system has judged the second of a double click
  // itself (by its own time and reach, the user's settings): a double
  // click whatever came before, and the count goes on from it.
  void DoubleClicked(std::uint32_t ms, int x, int y);
  // A left-button release; true when it completes a click.
  bool Release(bool over_surface);

 private:
  ClickReach reach_;
  int count_ = 0;  // quick presses at one spot so far
  std::uint32_t last_ms_ = 0;
  int last_x_ = 0;
  int last_y_ = 0;
  bool click_started_ = false;
};

}  // namespace app
