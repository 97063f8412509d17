// Test access to what a desktop keeps out of its interface: the pacing
// period its presentation follows. A picture's pace can be seen from outside
// only by timing it, which no pass/fail test does; so a test asks here which
// refresh rate reached the pacer.
//
// Invariants:
//  1. Only reads; a desktop behaves the same whether or not a test asks.
//  2. Test code alone includes this header.
#pragma once

#include "app/desktop/presenting_desktop.h"

namespace app::testing {

class PresentingDesktopPeer {
 public:
  static Presentation::Clock::duration PresentPeriod(const PresentingDesktop& desktop) {
    return desktop.Shown().Period();
  }
};

}  // namespace app::testing
