/*
 * Both press methods keep one running count with the time and place of the latest press, and leave
 * a flag that Release reads and clears.
 */
#include "app/desktop/click_counter.h"

#include <cstdlib>

namespace app {

PressOutcome ClickCounter::Press(std::uint32_t ms, int x, int y) {
  // The unsigned difference wraps: 0x10 - 0xFFFFFF00 is 0x110, or 272 ms. An earlier timestamp
  // gives a huge difference and restarts the count.
  const bool continues = count_ > 0 && ms - last_ms_ <= reach_.ms &&
                         std::abs(x - last_x_) <= reach_.radius &&
                         std::abs(y - last_y_) <= reach_.radius;
  count_ = continues ? count_ + 1 : 1;
  last_ms_ = ms;
  last_x_ = x;
  last_y_ = y;
  const bool second_of_pair = count_ % 2 == 0;
  click_started_ = !second_of_pair;
  return second_of_pair ? PressOutcome::DoubleClick : PressOutcome::None;
}

void ClickCounter::DoubleClicked(std::uint32_t ms, int x, int y) {
  // The count must end up even, so that the next quick press is odd and starts a click.
  count_ = count_ % 2 == 1 ? count_ + 1 : 2;
  last_ms_ = ms;
  last_x_ = x;
  last_y_ = y;
  click_started_ = false;
}

bool ClickCounter::Release(bool over_surface) {
  const bool click = click_started_ && over_surface;
  click_started_ = false;
  return click;
}

}  // namespace app
