/*
 * Puts a wl_surface on the desktop as a fixed-size window through the xdg-shell protocol. Globals
 * are bound from the registry first, and a toplevel is then built on them, which sets its title,
 * app id and size limits before the first commit. The compositor replies with configure events:
 * the toplevel's size and states are stored, then the xdg_surface event that closes the sequence
 * acknowledges them and reports to ToplevelEvents. Close requests and client-side decoration modes
 * go to the same object.
 */
#include "app/wayland/xdg_shell.h"

#include <wayland-client.h>

#include <algorithm>

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace app::wayland {

// The named size wins only when maximized and both sides are positive. With a client size of
// 800x600 and a named 1920x1080, maximized gives 1920x1080 and otherwise 800x600; a maximized 0x0
// also falls back to 800x600.
WindowSize WindowSizeFor(WindowSize client, WindowSize named, bool maximized) {
  return maximized && named.width > 0 && named.height > 0 ? named : client;
}

namespace {

// The pong must echo the ping's serial, or the compositor may treat the client as unresponsive.
void Ping(void* /*data*/, xdg_wm_base* base, std::uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}

const xdg_wm_base_listener WmBaseListener{Ping};

// The surface and the events object are borrowed, so both must outlive this object.
class XdgToplevel final : public Toplevel {
 public:
  XdgToplevel(xdg_wm_base* base, zxdg_decoration_manager_v1* decorations, wl_surface* surface,
              const ToplevelLook& look, ToplevelEvents& events)
      : surface_(surface), look_(look), events_(events) {
    xdg_surface_ = xdg_wm_base_get_xdg_surface(base, surface);
    xdg_surface_add_listener(xdg_surface_, &SurfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdg_surface_);
    xdg_toplevel_add_listener(toplevel_, &ToplevelListener, this);
    xdg_toplevel_set_title(toplevel_, look.title.c_str());
    xdg_toplevel_set_app_id(toplevel_, look.app_id.c_str());
    // The same minimum and maximum: not resizable, so a tiling compositor
    // floats it (sway decides at the first commit).
    xdg_toplevel_set_min_size(toplevel_, look.width, look.height);
    xdg_toplevel_set_max_size(toplevel_, look.width, look.height);
    if (decorations != nullptr) {
      decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(decorations, toplevel_);
      zxdg_toplevel_decoration_v1_add_listener(decoration_, &DecorationListener, this);
      zxdg_toplevel_decoration_v1_set_mode(decoration_,
                                           ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
  }
  // The listeners hold this object's address, so it can't be copied.
  XdgToplevel(const XdgToplevel&) = delete;
  XdgToplevel& operator=(const XdgToplevel&) = delete;
  ~XdgToplevel() override {
    // The protocol wants the decoration gone before its toplevel, and the toplevel before its
    // xdg_surface.
    if (decoration_ != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration_);
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(xdg_surface_);
  }

  // With no buffer attached yet, this commit asks the compositor for the first configure; a buffer
  // may follow only after that is acknowledged.
  void Map() override { wl_surface_commit(surface_); }
  bool DrawnByLibdecor() const override { return false; }

 private:
  static void SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto* self = static_cast<XdgToplevel*>(data);
    // Acknowledged before the callback, so a commit made inside it already counts as the answer to
    // this serial.
    xdg_surface_ack_configure(surface, serial);
    const WindowSize named{self->width_, self->height_};
    self->events_.Configured(
        named, WindowSizeFor({self->look_.width, self->look_.height}, named, self->maximized_));
  }
  static void ToplevelConfigure(void* data, xdg_toplevel* /*toplevel*/, std::int32_t width,
                                std::int32_t height, wl_array* states) {
    // Applied with the xdg_surface.configure that follows it.
    auto* self = static_cast<XdgToplevel*>(data);
    self->width_ = width;
    self->height_ = height;
    // Each configure carries the full set of states, so an absent one has ended.
    self->maximized_ = false;
    const auto* state = static_cast<const std::uint32_t*>(states->data);
    // The array's size is in bytes: 8 bytes hold two 32-bit states.
    for (std::size_t i = 0; i < states->size / sizeof *state; ++i) {
      self->maximized_ |= state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED;
    }
  }
  static void Close(void* data, xdg_toplevel* /*toplevel*/) {
    static_cast<XdgToplevel*>(data)->events_.CloseRequested();
  }
  // The mode the compositor settled on, which may not be the one asked for.
  static void DecorationMode(void* data, zxdg_toplevel_decoration_v1* /*decoration*/,
                             std::uint32_t mode) {
    if (mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE) {
      static_cast<XdgToplevel*>(data)->events_.DecorationsLeftToClient();
    }
  }
  // This event and the next came after version 3, the highest bound here; the handlers just fill
  // their listener slots.
  static void Bounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
  static void Capabilities(void*, xdg_toplevel*, wl_array*) {}

  static constexpr xdg_surface_listener SurfaceListener{SurfaceConfigure};
  static constexpr xdg_toplevel_listener ToplevelListener{ToplevelConfigure, Close, Bounds,
                                                          Capabilities};
  static constexpr zxdg_toplevel_decoration_v1_listener DecorationListener{DecorationMode};

  wl_surface* surface_;
  ToplevelLook look_;
  ToplevelEvents& events_;
  xdg_surface* xdg_surface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool maximized_ = false;
};

}  // namespace

XdgShell::~XdgShell() {
  // Toplevels must be destroyed before this runs, as the protocol forbids destroying xdg_wm_base
  // while its surfaces live.
  if (decorations_ != nullptr) zxdg_decoration_manager_v1_destroy(decorations_);
  if (wm_base_ != nullptr) xdg_wm_base_destroy(wm_base_);
}

bool XdgShell::Bind(wl_registry* registry, std::uint32_t name, std::string_view interface,
                    std::uint32_t version) {
  if (interface == xdg_wm_base_interface.name) {
    // Binds at most version 3: an offer of 6 gives 3, an offer of 2 stays 2.
    wm_base_ = static_cast<xdg_wm_base*>(
        wl_registry_bind(registry, name, &xdg_wm_base_interface, std::min(version, 3u)));
    xdg_wm_base_add_listener(wm_base_, &WmBaseListener, nullptr);
    return true;
  }
  if (interface == zxdg_decoration_manager_v1_interface.name) {
    decorations_ = static_cast<zxdg_decoration_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_decoration_manager_v1_interface, 1));
    return true;
  }
  // False tells the caller that the global is not one handled here.
  return false;
}

std::unique_ptr<Toplevel> XdgShell::MakeToplevel(wl_surface* surface, const ToplevelLook& look,
                                                 ToplevelEvents& events, bool ask_decorations) {
  // Needs wm_base_ bound already. A null manager, whether unasked for or not offered, means no
  // decoration object and so no decoration mode events.
  return std::make_unique<XdgToplevel>(wm_base_, ask_decorations ? decorations_ : nullptr, surface,
                                       look, events);
}

}  // namespace app::wayland
