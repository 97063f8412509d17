#include "app/busy_count.h"

#include <cmath>
#include <limits>

namespace app {

std::uint64_t StepsFor(float bound) {
  if (!(bound >= 0.0f)) return 0;  // negative (or NaN): no counting at all
  const double whole = std::floor(static_cast<double>(bound));
  constexpr double Limit = 18446744073709549568.0;  // largest double below 2^64
  if (whole >= Limit) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(whole) + 1;
}

std::uint64_t CountTo(float bound) {
  const std::uint64_t steps = StepsFor(bound);
  std::uint64_t counter = 0;
  while (counter < steps) {
    ++counter;
    // An empty statement the compiler must assume reads and changes the
    // counter: it can neither fold the loop into one addition nor drop it.
    asm volatile("" : "+r"(counter));
  }
  return counter;
}

}  // namespace app
