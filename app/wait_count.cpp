/*
 * Keeps CountDelay a bare forward to CountTo, adding no steps of its own.
 */
#include "app/wait_count.h"

#include "app/busy_count.h"

namespace app {

std::uint64_t CountDelay(float delay) {
  return CountTo(delay);
}

}  // namespace app
