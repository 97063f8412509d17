// The busy count that paces the animation: the program has no timer, so the
// time between two frames is the time this count takes plus showing a frame.
//
// Invariants:
//  1. CountTo(bound) makes floor(bound) + 1 steps for a bound of 0 or more,
//     and none for a negative bound.
//  2. Every step is carried out: the optimiser may neither remove nor shorten
//     the loop, so the pace does not depend on the build.
#pragma once

#include <cstdint>

namespace app {

// The number of steps CountTo(bound) makes; saturates for bounds beyond the
// counter's range (such a count outlasts any machine anyway).
std::uint64_t StepsFor(float bound);

// Counts from 0 up to `bound` and returns the counter's final value, which is
// the number of steps made.
std::uint64_t CountTo(float bound);

}  // namespace app
