/*
 * Binds one seat global and, as the compositor's capability events come in, takes or gives up its
 * keyboard and pointer. The version bound is kept, because it decides how each object is given up
 * later.
 */
#include "app/wayland/seat.h"

#include <wayland-client.h>

#include <algorithm>

namespace app::wayland {

struct Seat::Callbacks {
  static void Capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
    Seat& s = *static_cast<Seat*>(data);
    const bool keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool pointer = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
    // The event carries the full set each time, so a device still offered keeps its object instead
    // of being taken twice.
    if (keyboard && !s.keys_.Has()) {
      s.keys_.Take(wl_seat_get_keyboard(seat));
    } else if (!keyboard) {
      s.keys_.Release(s.version_);
    }
    if (pointer && !s.pointer_.Has()) {
      s.pointer_.Take(wl_seat_get_pointer(seat));
    } else if (!pointer) {
      s.pointer_.Release(s.version_);
    }
  }
  static void Name(void*, wl_seat*, const char*) {}
  static constexpr wl_seat_listener Listener{Capabilities, Name};
};

void Seat::Bind(wl_registry* registry, std::uint32_t name, std::uint32_t version) {
  if (seat_ != nullptr) return;
  // An offer of 7 binds 5, an offer of 2 binds 2.
  version_ = std::min(version, 5u);
  name_ = name;
  seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, version_));
  wl_seat_add_listener(seat_, &Callbacks::Listener, this);
}

bool Seat::Remove(std::uint32_t name) {
  if (seat_ == nullptr || name != name_) return false;
  Release();
  return true;
}

void Seat::Release() {
  // Devices go before the seat they came from, while version_ still describes them.
  keys_.Release(version_);
  pointer_.Release(version_);
  if (seat_ == nullptr) return;
  if (version_ >= WL_SEAT_RELEASE_SINCE_VERSION) {
    wl_seat_release(seat_);
  } else {
    wl_seat_destroy(seat_);
  }
  seat_ = nullptr;
}

void Seat::SetHandlers(SurfaceEvents* handlers) {
  keys_.SetHandlers(handlers);
  pointer_.SetHandlers(handlers);
}

}  // namespace app::wayland
