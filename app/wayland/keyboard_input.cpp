/*
 * Connects the compositor's keyboard events to the viewer's handlers. A press is typed at once and
 * also starts the repeat timing; DeliverRepeats, called from outside, later types what has fallen
 * due. Both ways go through Type, so a repeat is looked up afresh under the modifiers as they then
 * stand.
 */
#include "app/wayland/keyboard_input.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>

namespace app::wayland {

struct KeyboardInput::Callbacks {
  static KeyboardInput& Of(void* data) { return *static_cast<KeyboardInput*>(data); }

  static void Keymap(void* data, wl_keyboard* /*keyboard*/, std::uint32_t format, std::int32_t fd,
                     std::uint32_t size) {
    // An empty mapping is refused by mmap, so a size of 0 is ruled out beforehand.
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
      // Private: the compositor may hand every client the same memory.
      void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (text != MAP_FAILED) {
        Of(data).keys_.UseKeymap({static_cast<const char*>(text), size});
        munmap(text, size);
      }
    }
    // The descriptor is this client's to close whatever the format or outcome; otherwise each
    // keymap event would leak one.
    close(fd);
  }
  static void Enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
  static void Leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
    // A key still held when the focus goes would otherwise keep repeating, as its release goes
    // elsewhere.
    Of(data).repeat_.Stop();
  }
  static void Key(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
                  std::uint32_t /*ms*/, std::uint32_t key, std::uint32_t state) {
    KeyboardInput& k = Of(data);
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
      k.Type(key);
      k.repeat_.Pressed(key, k.keys_.Repeats(key), Clock::now());
    } else {
      k.repeat_.Released(key);
    }
  }
  static void Modifiers(void* data, wl_keyboard*, std::uint32_t /*serial*/, std::uint32_t depressed,
                        std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    Of(data).keys_.SetModifiers(depressed, latched, locked, group);
  }
  static void RepeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
    // A negative delay becomes 0, while the rate is passed on as received.
    Of(data).repeat_.SetTiming({std::chrono::milliseconds(std::max(delay, 0)), rate});
  }
  static constexpr wl_keyboard_listener Listener{Keymap, Enter, Leave, Key, Modifiers, RepeatInfo};
};

void KeyboardInput::Take(wl_keyboard* keyboard) {
  keyboard_ = keyboard;
  wl_keyboard_add_listener(keyboard_, &Callbacks::Listener, this);
}

// `release` lets the compositor free its side as well; before version 3
// the proxy can only be destroyed.
void KeyboardInput::Release(std::uint32_t seat_version) {
  // Makes a second call, or one without a keyboard, harmless.
  if (keyboard_ == nullptr) return;
  if (seat_version >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(keyboard_);
  } else {
    wl_keyboard_destroy(keyboard_);
  }
  keyboard_ = nullptr;
  repeat_.Stop();
}

void KeyboardInput::DeliverRepeats() {
  // The due count is taken once: if 3 repeats are due after a slow frame, the key is typed three
  // times in a row.
  for (std::int64_t due = repeat_.TakeDue(Clock::now()); due > 0; --due) Type(repeat_.Key());
}

void KeyboardInput::Type(std::uint32_t key) {
  // Without handlers the key is dropped, not kept for later.
  if (handlers_ == nullptr) return;
  const TypedKey typed = keys_.Press(key);
  if (typed.escape) {
    SurfaceInput::Escape(*handlers_);
  } else {
    SurfaceInput::Type(*handlers_, typed.character);
  }
}

}  // namespace app::wayland
