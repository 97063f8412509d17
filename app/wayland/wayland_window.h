// The Wayland desktop's window: one wl_surface as a fixed-size toplevel
// whose whole area is the display surface Picture1, drawn by the shared
// Presentation into wl_shm buffers: in the frames' own three bytes a pixel
// (RGB888) where the compositor offers that format, else in XRGB8888.
//
// Geometry, scale and input follow the rules every desktop shares
// (app/desktop): 643 x 484 logical pixels, not resizable, titled with the
// caption and named by the app id (or the window class given); at buffer
// scale s, the largest scale of the outputs the surface is on, every client
// pixel is a whole s x s block. Typed characters come from the compositor's
// keymap (keyboard.h), Esc from the Escape symbol alone; held keys repeat at
// the compositor's rate (key_repeat.h). Over the surface the pointer shows
// the viewer's arrow (pointer_cursor.h); its moves are reported in the
// surface's user scale; keys, clicks and double clicks go by SurfaceInput.
//
// Invariants:
//  1. Create makes the surface and its toplevel, commits it without a
//     buffer (nothing shows) and waits for the first configure, dispatching
//     the compositor's events meanwhile; ShowWindow waits for it too where
//     it has not come, and where it has not come within the patience (from
//     Create on) ends the process with ReportNoDisplay. Nothing is attached
//     before it, and the first buffer is what shows.
//  2. Handlers run only inside PumpEvents, one event at a time, in arrival
//     order. A picture assigned before a PumpEvents is committed before it
//     returns where the compositor has asked for the next frame (the frame
//     callback of the last commit has come) within one refresh period; else
//     it stays assigned (the window hidden, or the compositor slow), and the
//     first PumpEvents after the callback has come commits the newest
//     picture (after at most one period's wait for the pace). So
//     PumpEvents never waits longer than one period, commits at most once
//     per frame callback, and never sooner than one period after the last
//     commit (the period of the highest refresh rate among the outputs the
//     surface is on, 60 Hz where none is reported).
//  3. A buffer the compositor holds is never drawn into; each commit
//     damages only the device rectangle the presentation changed.
//  4. The window has the client size, or the size of a maximizing configure
//     (toplevel.h): then the surface keeps its size and place in the corner,
//     the rest of the window is face.
//  5. The compositor's ping is answered, its close ends the process with
//     status 0, and its going away or a protocol error (named with its
//     object) with ReportLostDisplay (status 1).
//  6. Protocol objects are given up as their versions allow: the seat's
//     devices with `release`, a seat unplugged with its devices; an
//     output's scale and mode count from its `done` on; the decoration
//     mode the compositor settles on is the one the window gets (client
//     side: made again with libdecor).
//  7. No thread is started: libwayland, libdecor and this window run on the
//     caller's.
//  8. Every fatal ending (memory for a buffer, libdecor's errors) goes
//     through Fatal.
//
// Each job has its own file: the connection (connection.h), the registry's
// globals (globals.h), the outputs' scale and refresh (outputs.h), the seat
// with its keyboard and pointer (seat.h), the commits and their pacing
// (surface_commits.h), the drawing into buffers (surface_drawing.h); this
// class is the toplevel's life, from Create to the destructor, and ties
// them together.
#pragma once

#include <chrono>
#include <memory>

#include "app/desktop/holder_source.h"
#include "app/desktop/presenting_desktop.h"
#include "app/wayland/connection.h"
#include "app/wayland/globals.h"
#include "app/wayland/outputs.h"
#include "app/wayland/pointer_cursor.h"
#include "app/wayland/seat.h"
#include "app/wayland/shm_buffers.h"
#include "app/wayland/surface_commits.h"
#include "app/wayland/toplevel.h"

struct wl_display;
struct wl_surface;

namespace app::wayland {

class WaylandWindow final : public PresentingDesktop, private ToplevelEvents {
 public:
  // Takes `display`, which it disconnects.
  WaylandWindow(const DesktopOptions& options, wl_display* display,
                Presentation::Clock::duration first_configure_patience);
  WaylandWindow(const WaylandWindow&) = delete;
  WaylandWindow& operator=(const WaylandWindow&) = delete;
  ~WaylandWindow() override;

  // The surface and its toplevel, configured but not yet shown. A
  // compositor without what the window needs ends the process with one line
  // saying so.
  void Create();

  void ShowWindow() override;
  void PumpEvents(SurfaceEvents& handlers) override;
  void ClearWindow() override;

 private:
  using Clock = Presentation::Clock;

  void Configured(WindowSize named, WindowSize window) override;
  void CloseRequested() override;
  void CommitDue() override;
  void DecorationsLeftToClient() override { decorate_here_ = true; }
  void Redecorate();
  // Draws into buffers of `format` from the next picture on.
  void UseShmFormat(ShmFormat format);

  ToplevelLook Look() const {
    return {WindowCaption, options_.window_class, ClientWidth, ClientHeight};
  }
  void AwaitFirstConfigure();
  // The buffer scale and the pace from the outputs the surface is on.
  void FollowOutputs();
  bool Draw();

  DesktopOptions options_;
  // Declared in the order they depend on each other: each is given up
  // before what it was made from.
  Connection connection_;
  Globals globals_;
  Outputs outputs_;
  Seat seat_;
  const Clock::duration first_configure_patience_;
  Clock::time_point first_configure_due_{};

  wl_surface* surface_ = nullptr;
  std::unique_ptr<Toplevel> toplevel_;
  std::unique_ptr<ShmBuffers> buffers_;
  std::unique_ptr<PointerCursor> cursor_;  // the arrow over the surface
  SurfaceCommits commits_;
  int scale_ = 1;  // device pixels to a client pixel, for the next buffer
  bool configured_ = false;
  bool decorate_here_ = false;  // the compositor left the decorations to the window
  WindowSize window_size_{ClientWidth, ClientHeight};
};

// How long a window waits for the compositor's first configure: generous,
// since a compositor busy starting up may be slow to answer, while one that
// never answers leaves nothing to show.
inline constexpr std::chrono::milliseconds FirstConfigurePatience = std::chrono::seconds(30);

// Opens the window on the compositor WAYLAND_DISPLAY names (or wayland-0),
// with every holder from `make_holders`; null where no compositor answers,
// having shown nothing (wayland_desktop.cpp, beside OpenWaylandDesktop).
std::unique_ptr<WaylandWindow> OpenWaylandWindow(
    const DesktopOptions& options, const HolderFactory& make_holders,
    std::chrono::milliseconds first_configure_patience = FirstConfigurePatience);

}  // namespace app::wayland
