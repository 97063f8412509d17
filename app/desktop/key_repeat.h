// When a held key types again: the compositor names a delay before the first
// repeat and a rate (repeats a second) after it, and leaves the repeating to
// the client (Wayland's wl_keyboard.repeat_info).
//
// Times are offsets from the press, so the rule needs no clock: the desktop
// asks, on each pass of its loop, how many repeats are due by now and
// delivers those it has not delivered yet. KeyRepeat keeps that count for the
// one key held, with the time passed in.
//
// Invariants:
//  1. No repeat is due before `delay` has passed since the press; at `delay`
//     the first one is, and then one more every 1/rate second (the k-th
//     repeat, counting from 0, at delay + k/rate).
//  2. A rate of 0 or less means no repeat at all: none is ever due and
//     NextRepeat is never.
//  3. KeyRepeat repeats at most one key, the last repeating key pressed;
//     its release, Stop, or a timing of no rate ends the repeat. TakeDue
//     hands out each due repeat once, in order, whatever the calls' spacing.
//  4. Nothing here depends on a window system.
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

// The key held down and the repeats of it delivered so far.
class KeyRepeat {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::steady_clock::duration;

  // The compositor's delay and rate; a rate of 0 or less stops a repeat.
  void SetTiming(RepeatTiming timing);
  // `key` went down at `now`; it repeats where `repeats` (the keymap's
  // word) and the timing has a rate.
  void Pressed(std::uint32_t key, bool repeats, TimePoint now);
  // `key` went up: the repeat ends where it was that key's.
  void Released(std::uint32_t key);
  void Stop() { repeating_ = false; }
  bool Repeating() const { return repeating_; }
  std::uint32_t Key() const { return key_; }

  // How many repeats are due by `now` that were not yet taken; they count
  // as delivered.
  std::int64_t TakeDue(TimePoint now);
  // How long from `now` until the next repeat is due: zero where one is
  // due already, Duration::max() where nothing repeats.
  Duration UntilNext(TimePoint now) const;

 private:
  RepeatTiming timing_{std::chrono::milliseconds(600), 25};
  bool repeating_ = false;
  std::uint32_t key_ = 0;
  TimePoint since_{};
  std::int64_t delivered_ = 0;
};

}  // namespace app
