// The compositor's globals as its registry announces them: wl_compositor
// (version 4, damage in buffer coordinates) and wl_shm bound here, the seat,
// the outputs and xdg-shell's globals handed to those that keep them, and
// each let go when the compositor removes it.
//
// Invariants:
//  1. What is bound here is destroyed with this, the registry last but for
//     the shell's globals; the seat and the outputs, which outlive the
//     registry's listening no longer than this, are the caller's.
//  2. The shm format is XRGB8888, which every compositor takes, until the
//     compositor offers the frames' own three bytes (RGB888): from then on
//     that, and `format_offered` is told.
//  3. Missing names the first global the window cannot do without, once
//     the registry has been read (a roundtrip after Listen).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/wayland/shm_buffers.h"
#include "app/wayland/xdg_shell.h"

struct wl_compositor;
struct wl_display;
struct wl_registry;
struct wl_shm;

namespace app::wayland {

class Outputs;
class Seat;

class Globals {
 public:
  Globals(Seat& seat, Outputs& outputs, std::function<void(ShmFormat)> format_offered)
      : seat_(seat), outputs_(outputs), format_offered_(std::move(format_offered)) {}
  Globals(const Globals&) = delete;
  Globals& operator=(const Globals&) = delete;
  ~Globals();

  // Listens to the display's registry; its globals come at the next
  // roundtrip.
  void Listen(wl_display* display);
  // The global missing that the window needs, or null where none is.
  const char* Missing() const;

  wl_compositor* Compositor() const { return compositor_; }
  wl_shm* Shm() const { return shm_; }
  ShmFormat Format() const { return format_; }
  XdgShell& Shell() { return *shell_; }

 private:
  struct Callbacks;

  Seat& seat_;
  Outputs& outputs_;
  std::function<void(ShmFormat)> format_offered_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  ShmFormat format_ = ShmFormat::Xrgb8888;
  std::unique_ptr<XdgShell> shell_ = std::make_unique<XdgShell>();
};

}  // namespace app::wayland
