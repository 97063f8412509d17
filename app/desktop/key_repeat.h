// When a held key types again: the compositor names a delay before the first
// repeat and a rate (repeats a second) after it, and leaves the repeating to
// the client (Wayland's wl_keyboard.repeat_info).
//
// Times are offsets from the press, so the rule needs no clock: the desktop
// asks, on each pass of its loop, how many repeats are due by now and
// delivers those it has not delivered yet.
//
// Invariants:
//  1. No repeat is due before `delay` has passed since the press; at `delay`
//     the first one is, and then one more every 1/rate second (the k-th
//     repeat, counting from 0, at delay + k/rate).
//  2. A rate of 0 or less means no repeat at all: none is ever due and
//     NextRepeat is never.
//  3. Nothing here depends on a window system.
#pragma once

#include <chrono>
#include <cstdint>

namespace app {

struct RepeatTiming {
  std::chrono::milliseconds delay{0};
  int rate = 0;  // repeats a second
};

// How many repeats are due `held` after the press.
std::int64_t RepeatsDue(RepeatTiming timing, std::chrono::nanoseconds held);

// When, after the press, repeat number `done` (0 for the first) is due;
// nanoseconds::max() where the key never repeats.
std::chrono::nanoseconds NextRepeat(RepeatTiming timing, std::int64_t done);

}  // namespace app
