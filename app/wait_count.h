// The count that WaitFrame makes after each frame.
//
// The window logic reaches the busy count only through this one function,
// defined alone in wait_count.cpp. The window logic is built as a library of
// its own and meets the definition only when it is linked, so another build of
// the loop can count through a definition of its own without a line of the
// window logic or of the count changing.
//
// Invariants:
//  1. CountDelay(delay) makes exactly the steps of CountTo(delay) (see
//     busy_count.h) and returns their number.
#pragma once

#include <cstdint>

namespace app {

std::uint64_t CountDelay(float delay);

}  // namespace app
