/*
 * Keeps a list of the bound outputs and of those the surface has entered, both fed by Wayland
 * listeners. Mode and scale events gather in an output's `coming` until its done copies them to
 * `state`. Terms joins the two lists into plain values and leaves the rule to SurfaceTerms.
 */
#include "app/wayland/outputs.h"

#include <wayland-client.h>

#include <algorithm>

namespace app::wayland {

// The listeners' data is the Outputs, not one Output: the vector may move its elements as it
// grows, so each event looks its output up by handle.
struct Outputs::Callbacks {
  static Outputs& Of(void* data) { return *static_cast<Outputs*>(data); }

  static void Geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t, const char*, const char*, std::int32_t) {}
  // An output's mode and scale are one change, applied at its done.
  static void Mode(void* data, wl_output* output, std::uint32_t flags, std::int32_t /*width*/,
                   std::int32_t /*height*/, std::int32_t refresh_mhz) {
    // An output may list modes it isn't using; only the current one sets the rate.
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    if (Output* o = Of(data).Of(output)) {
      // Rounds millihertz to the nearest hertz: 59940 gives 60440 / 1000 = 60. A negative rate
      // counts as 0.
      o->coming.refresh_hz = (std::max(refresh_mhz, 0) + 500) / 1000;
    }
  }
  static void Scale(void* data, wl_output* output, std::int32_t factor) {
    if (Output* o = Of(data).Of(output)) o->coming.scale = std::max(factor, 1);
  }
  static void Done(void* data, wl_output* output) {
    Outputs& outputs = Of(data);
    if (Output* o = outputs.Of(output)) o->state = o->coming;
    outputs.changed_();
  }
  static void Name(void*, wl_output*, const char*) {}
  // The order is the protocol's, with done before scale. The last two slots are name and
  // description, which an output bound at version 2 isn't sent.
  static constexpr wl_output_listener OutputListener{Geometry, Mode, Done, Scale, Name, Name};

  static void Enter(void* data, wl_surface* /*surface*/, wl_output* output) {
    Outputs& outputs = Of(data);
    // An output is listed once however often it is entered.
    if (std::find(outputs.entered_.begin(), outputs.entered_.end(), output) ==
        outputs.entered_.end()) {
      outputs.entered_.push_back(output);
    }
    outputs.changed_();
  }
  static void Leave(void* data, wl_surface* /*surface*/, wl_output* output) {
    Outputs& outputs = Of(data);
    std::erase(outputs.entered_, output);
    outputs.changed_();
  }
  static constexpr wl_surface_listener SurfaceListener{Enter, Leave};
};

Outputs::~Outputs() {
  for (const Output& o : outputs_) wl_output_destroy(o.output);
}

void Outputs::Bind(wl_registry* registry, std::uint32_t name, std::uint32_t version) {
  // Version 2: the output's scale.
  if (version < 2) return;
  auto* output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
  wl_output_add_listener(output, &Callbacks::OutputListener, this);
  // Until its first done the output counts with the defaults, scale 1 and no refresh rate.
  outputs_.push_back({output, name, {}, {}});
}

bool Outputs::Remove(std::uint32_t name) {
  const auto gone = std::find_if(outputs_.begin(), outputs_.end(),
                                 [name](const Output& o) { return o.name == name; });
  if (gone == outputs_.end()) return false;
  // The handle leaves `entered_` while `gone` is still valid, since erasing from `outputs_` ends
  // the iterator. `changed_` comes last, so that Terms no longer sees the output.
  std::erase(entered_, gone->output);
  wl_output_destroy(gone->output);
  outputs_.erase(gone);
  changed_();
  return true;
}

void Outputs::Follow(wl_surface* surface) {
  wl_surface_add_listener(surface, &Callbacks::SurfaceListener, this);
}

OutputState Outputs::Terms() const {
  std::vector<KnownOutput> known;
  known.reserve(outputs_.size());
  for (const Output& o : outputs_) {
    const bool on = std::find(entered_.begin(), entered_.end(), o.output) != entered_.end();
    known.push_back({o.state, on});
  }
  return SurfaceTerms(known);
}

Outputs::Output* Outputs::Of(wl_output* output) {
  // The pointer returned holds only until `outputs_` next grows or shrinks.
  const auto at = std::find_if(outputs_.begin(), outputs_.end(),
                               [output](const Output& o) { return o.output == output; });
  return at != outputs_.end() ? &*at : nullptr;
}

}  // namespace app::wayland
