// The count that the loop's tests link in place of the real one
// (wait_count.cpp): it makes the real busy count and notes how many steps each
// call made, so a test can see what WaitFrame counts tick by tick.
//
// Invariants:
//  1. Every call of CountDelay appends the steps CountTo made to
//     RecordedWaits(), in call order; nothing else writes it but a test that
//     clears it.
#pragma once

#include <cstdint>
#include <vector>

namespace app {

std::vector<std::uint64_t>& RecordedWaits();

}  // namespace app
