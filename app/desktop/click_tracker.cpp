/*
 * The parity of the caller's count decides between a double click and a pending click, which the
 * next Release uses up whatever its place.
 */
#include "app/desktop/click_tracker.h"

namespace app {

PressOutcome ClickTracker::Press(int clicks) {
  const bool second_of_pair = clicks > 0 && clicks % 2 == 0;
  click_started_ = !second_of_pair;
  return second_of_pair ? PressOutcome::DoubleClick : PressOutcome::None;
}

bool ClickTracker::Release(bool over_surface) {
  const bool click = click_started_ && over_surface;
  click_started_ = false;
  return click;
}

}  // namespace app
