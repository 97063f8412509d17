// The compositor's outputs (wl_output, version 2 for the scale) and which of
// them the window's surface is on (wl_surface.enter and leave), from which
// the surface's scale and refresh rate follow (output_terms.h).
//
// Invariants:
//  1. An output's mode and scale change together, at its `done`; what it
//     sent before counts for nothing until then.
//  2. Every change of what the surface's terms depend on (an output's done,
//     the surface entering or leaving one, an output removed) calls the
//     `changed` given, after the change; the terms are then Terms().
//  3. Each output bound is destroyed once: when its global goes, or with
//     this.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/wayland/output_terms.h"

struct wl_output;
struct wl_registry;
struct wl_surface;

namespace app::wayland {

class Outputs {
 public:
  explicit Outputs(std::function<void()> changed) : changed_(std::move(changed)) {}
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;
  ~Outputs();

  // Binds output global `name` (where its version has the scale).
  void Bind(wl_registry* registry, std::uint32_t name, std::uint32_t version);
  // Global `name` removed: false where it was no output of these.
  bool Remove(std::uint32_t name);
  // Listens to `surface` entering and leaving outputs.
  void Follow(wl_surface* surface);

  OutputState Terms() const;

 private:
  struct Callbacks;
  struct Output {
    wl_output* output = nullptr;
    std::uint32_t name = 0;
    OutputState state;   // as of the output's last done
    OutputState coming;  // changes the next done applies
  };
  Output* Of(wl_output* output);

  std::function<void()> changed_;
  std::vector<Output> outputs_;
  std::vector<wl_output*> entered_;  // the outputs the surface is on
};

}  // namespace app::wayland
