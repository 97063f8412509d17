/*
 * Sorts the registry's announcements by interface name, binding the compositor and shared memory
 * and passing the others on to the seat, the outputs or the shell. Listen only registers the
 * callbacks; they run when the display's events are dispatched, and fill in the pointers that
 * Missing then checks. The shared-memory object has a listener of its own, which may change the
 * pixel format later.
 */
#include "app/wayland/globals.h"

#include <wayland-client.h>

#include <string_view>

#include "app/wayland/outputs.h"
#include "app/wayland/seat.h"

namespace app::wayland {

struct Globals::Callbacks {
  static Globals& Of(void* data) { return *static_cast<Globals*>(data); }

  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    Globals& g = Of(data);
    const std::string_view named(interface);
    // An older compositor, say version 3, fails this test and falls through to the shell's Bind;
    // compositor_ stays null, and Missing reports it.
    if (named == wl_compositor_interface.name && version >= 4) {
      g.compositor_ = static_cast<wl_compositor*>(
          wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (named == wl_shm_interface.name) {
      g.shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
      wl_shm_add_listener(g.shm_, &ShmListener, data);
    } else if (named == wl_seat_interface.name) {
      g.seat_.Bind(registry, name, version);
    } else if (named == wl_output_interface.name) {
      g.outputs_.Bind(registry, name, version);
    } else {
      g.shell_->Bind(registry, name, named, version);
    }
  }
  static void GlobalRemove(void* data, wl_registry* /*registry*/, std::uint32_t name) {
    Globals& g = Of(data);
    // A removal carries only the global's number, so the seat is asked first and the outputs only
    // if it was not the seat's.
    if (!g.seat_.Remove(name)) g.outputs_.Remove(name);
  }
  static constexpr wl_registry_listener RegistryListener{Global, GlobalRemove};

  static void FormatOffered(void* data, wl_shm* /*shm*/, std::uint32_t format) {
    // The frames' own three bytes a pixel: rows copied as they are.
    if (format != WaylandCode(ShmFormat::Rgb888)) return;
    Globals& g = Of(data);
    g.format_ = ShmFormat::Rgb888;
    g.format_offered_(g.format_);
  }
  static constexpr wl_shm_listener ShmListener{FormatOffered};
};

Globals::~Globals() {
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  shell_.reset();
}

void Globals::Listen(wl_display* display) {
  registry_ = wl_display_get_registry(display);
  wl_registry_add_listener(registry_, &Callbacks::RegistryListener, this);
}

// Before the registry's events have been dispatched this names wl_compositor, whatever the
// compositor supports.
const char* Globals::Missing() const {
  return compositor_ == nullptr ? "wl_compositor (version 4)"
         : shm_ == nullptr      ? "wl_shm"
         : !shell_->HasWmBase() ? "xdg_wm_base"
                                : nullptr;
}

}  // namespace app::wayland
