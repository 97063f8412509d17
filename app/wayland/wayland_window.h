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
//     first commit after the callback carries the newest picture. So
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
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/desktop/holder_source.h"
#include "app/desktop/key_repeat.h"
#include "app/desktop/presenting_desktop.h"
#include "app/desktop/surface_input.h"
#include "app/wayland/keyboard.h"
#include "app/wayland/pointer_cursor.h"
#include "app/wayland/shm_buffers.h"
#include "app/wayland/toplevel.h"
#include "app/wayland/xdg_shell.h"

struct wl_callback;
struct wl_compositor;
struct wl_display;
struct wl_keyboard;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_shm;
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

  int Scale() const { return scale_; }
  bool DrawnByLibdecor() const { return toplevel_ != nullptr && toplevel_->DrawnByLibdecor(); }
  // The size the last configure named (0 x 0 where the window chooses), and
  // the size the window took, in logical pixels.
  WindowSize ConfiguredSize() const { return configured_size_; }
  WindowSize Size() const { return window_size_; }
  int BufferCount() const { return buffers_ != nullptr ? buffers_->Count() : 0; }

 private:
  using Clock = Presentation::Clock;
  struct Callbacks;
  friend struct Callbacks;
  struct OutputState {
    int scale = 1;
    int refresh_hz = 0;  // of the current mode; 0 where not reported
  };
  struct Output {
    wl_output* output = nullptr;
    std::uint32_t name = 0;
    OutputState state;   // as of the output's last done
    OutputState coming;  // changes the next done applies
  };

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
  void Roundtrip();
  void AwaitFirstConfigure();
  void Dispatch(Clock::duration timeout);
  void Flush();
  [[noreturn]] void Lost();
  void FollowOutputs();
  Output* OutputOf(wl_output* output);
  void ReleaseKeyboard();
  void ReleasePointer();
  void ReleaseSeat();
  void PresentPaced();
  bool Draw();
  void Type(std::uint32_t key);
  void StopRepeat() { repeating_ = false; }
  void DeliverRepeats();
  Clock::duration UntilNextRepeat(Clock::time_point now) const;
  void PointerAt(double x, double y);

  DesktopOptions options_;
  wl_display* display_;
  const Clock::duration first_configure_patience_;
  Clock::time_point first_configure_due_{};
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  // The window's buffers' format: the frames' own three bytes where the
  // compositor offers them, else XRGB8888, which every compositor takes.
  ShmFormat shm_format_ = ShmFormat::Xrgb8888;
  wl_seat* seat_ = nullptr;
  std::uint32_t seat_version_ = 0;
  std::uint32_t seat_name_ = 0;  // the seat's global
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  std::unique_ptr<XdgShell> shell_ = std::make_unique<XdgShell>();
  std::vector<Output> outputs_;
  std::vector<wl_output*> entered_;  // the outputs the surface is on

  wl_surface* surface_ = nullptr;
  std::unique_ptr<Toplevel> toplevel_;
  std::unique_ptr<ShmBuffers> buffers_;
  std::unique_ptr<PointerCursor> cursor_;  // the arrow over the surface
  ShmBuffer* front_ = nullptr;             // the buffer last committed
  wl_callback* frame_ = nullptr;           // the frame callback asked for, until it comes
  int scale_ = 1;                          // device pixels to a client pixel, for the next buffer
  int committed_scale_ = 1;                // the buffer scale the compositor has
  bool configured_ = false;
  bool commit_due_ = false;     // an acknowledged configure waits for a commit
  bool decorate_here_ = false;  // the compositor left the decorations to the window
  WindowSize configured_size_{};
  WindowSize window_size_{ClientWidth, ClientHeight};

  SurfaceEvents* handlers_ = nullptr;  // inside PumpEvents only
  Keyboard keys_;
  RepeatTiming repeat_timing_{std::chrono::milliseconds(600), 25};
  bool repeating_ = false;
  std::uint32_t repeat_key_ = 0;
  Clock::time_point repeat_since_{};
  std::int64_t repeats_delivered_ = 0;

  bool pointer_in_ = false;           // the pointer is over our surface (not a decoration)
  std::uint32_t pointer_serial_ = 0;  // of the pointer's entry onto the surface
  double pointer_x_ = 0;              // logical pixels
  double pointer_y_ = 0;
  int buttons_ = 0;
  SurfaceInput input_;
};

// How long a window waits for the compositor's first configure: generous,
// since a compositor busy starting up may be slow to answer, while one that
// never answers leaves nothing to show.
inline constexpr std::chrono::milliseconds FirstConfigurePatience = std::chrono::seconds(30);

// Opens the window on the compositor WAYLAND_DISPLAY names (or wayland-0),
// with every holder from `make_holders`; null where no compositor answers,
// having shown nothing.
std::unique_ptr<WaylandWindow> OpenWaylandWindow(
    const DesktopOptions& options, const HolderFactory& make_holders,
    std::chrono::milliseconds first_configure_patience = FirstConfigurePatience);

}  // namespace app::wayland
