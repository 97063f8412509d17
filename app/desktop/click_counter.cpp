#include "app/desktop/click_counter.h"

#include <cstdlib>

namespace app {

int ClickCounter::Press(std::uint32_t ms, int x, int y) {
  const bool continues = count_ > 0 && ms - last_ms_ <= DoubleClickMs &&
                         std::abs(x - last_x_) <= DoubleClickRadius &&
                         std::abs(y - last_y_) <= DoubleClickRadius;
  count_ = continues ? count_ + 1 : 1;
  last_ms_ = ms;
  last_x_ = x;
  last_y_ = y;
  return count_;
}

}  // namespace app
