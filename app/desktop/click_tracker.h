// Turns left-button presses and releases on the display surface into the
// viewer's clicks and double clicks.
//
// The platform counts quick successive presses at one spot (1, 2, 3, ...).
// The rule is the classic desktop one:
//  - an odd-numbered press (the first of a pair) starts a click, which is
//    delivered when that button is released over the surface;
//  - an even-numbered press is a double click, delivered at the press; its
//    release is no click.
// So a double click reports a click (the first press and release) and then
// the double click.
//
// Invariants:
//  1. At most one click per press; never a click without a press before it.
//  2. A release away from the surface delivers nothing and ends the press.
#pragma once

namespace app {

enum class PressOutcome { None, DoubleClick };

class ClickTracker {
 public:
  // A left-button press; `clicks` is the platform's count of quick presses.
  PressOutcome Press(int clicks);
  // A left-button release; true when it completes a click.
  bool Release(bool over_surface);

 private:
  bool click_started_ = false;
};

}  // namespace app
