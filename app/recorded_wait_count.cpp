/*
 * Makes the real count, then appends its steps to one function-local static list that all callers
 * share.
 */
#include "app/recorded_wait_count.h"

#include "app/busy_count.h"
#include "app/wait_count.h"

namespace app {

std::vector<std::uint64_t>& RecordedWaits() {
  static std::vector<std::uint64_t> steps;
  return steps;
}

std::uint64_t CountDelay(float delay) {
  const std::uint64_t steps = CountTo(delay);
  RecordedWaits().push_back(steps);
  return steps;
}

}  // namespace app
