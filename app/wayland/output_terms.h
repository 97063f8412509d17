// What the outputs a surface is on ask of it: the buffer scale to draw at
// and the refresh rate to pace by. A rule on plain values, so that it is
// tested without a compositor.
//
// Invariants:
//  1. The scale is the largest among the outputs the surface is on, so that
//     the picture is crisp on every one; at least 1.
//  2. The refresh rate is the highest among them, so that no output waits
//     for a picture; 0 where none reports one.
//  3. Before the surface is on any output, every output known counts, so
//     that the first picture is drawn at the scale it will most likely
//     need; with no output at all, scale 1 and no refresh rate.
#pragma once

#include <vector>

namespace app::wayland {

// An output as of its last `done`.
struct OutputState {
  int scale = 1;
  int refresh_hz = 0;  // of the current mode; 0 where not reported
  friend bool operator==(OutputState, OutputState) = default;
};

struct KnownOutput {
  OutputState state;
  bool entered = false;  // the surface is on it
};

OutputState SurfaceTerms(const std::vector<KnownOutput>& outputs);

}  // namespace app::wayland
