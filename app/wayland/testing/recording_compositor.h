// A Wayland compositor of the test's own, on a thread of its own: enough of
// wl_compositor, wl_shm, xdg-shell, a seat with a pointer and a keyboard and
// (where asked) xdg-decoration for the window to run, recording every request the window makes in
// order, so that a test sees what was asked when, and answers as a compositor would.
//
// Requests are recorded as text, "interface.request(arguments)": numbers as
// such, strings quoted, objects by their interface (a shared-memory buffer
// by its size, "wl_buffer 643x484"), new objects as "new".
//
// Invariants:
//  1. Everything touching the server runs on its thread; the test's calls
//     are queued to it and wait until it has run them.
//  2. The first commit of a toplevel's surface gets the first configure
//     (0 x 0, no state), as compositors send it, unless WithholdConfigures.
//  3. Frame callbacks are answered at the next commit (unless
//     WithholdFrames); a committed buffer is
//     held until the next commit attaches another, unless HoldBuffers. A
//     buffer attached while held is recorded as "held buffer attached".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/surface_layout.h"

namespace app::wayland::testing {

// Whether zxdg_decoration_manager_v1 is offered, and what mode it answers
// a toplevel's set_mode with: the mode asked for, or client side whatever
// is asked (as a compositor that leaves every decoration to its clients).
enum class Decorations { None, AsAsked, ClientSide };

class RecordingCompositor {
 public:
  explicit RecordingCompositor(Decorations decorations = Decorations::AsAsked);
  RecordingCompositor(const RecordingCompositor&) = delete;
  RecordingCompositor& operator=(const RecordingCompositor&) = delete;
  ~RecordingCompositor();

  // Points this process's clients at this compositor.
  void Announce() const;

  std::vector<std::string> Requests() const;
  // A buffer committed to the window's surface: its size, its wl_shm format and its
  // device pixel (SampleX, SampleY) as the commit found it, read as that
  // format lays its bytes out; `read` is false where the buffer is narrower
  // than the client area or of a format not read here.
  // `buffer_id` is the buffer's protocol object, one per buffer while it
  // lives.
  struct Committed {
    std::uint32_t buffer_id = 0;
    int width = 0;  // device pixels
    int height = 0;
    std::uint32_t format = 0;
    bool read = false;
    Rgb pixel;
  };
  static constexpr int SampleX = 100;
  static constexpr int SampleY = 60;
  // Each buffer committed to the window's surface, in order.
  std::vector<Committed> CommittedBuffers() const;
  // The most buffers of at least the client width that the window had at
  // once, counted at each commit to its surface: made, whether committed
  // or not, and not yet destroyed (the pointer's arrow is narrower).
  int MostSurfaceBuffers() const;
  // For each buffer committed, the red channel of its sample pixel: the
  // holder's number for the fixture pictures (fixture_pictures.h); -1 where
  // the buffer is narrower than the client area.
  std::vector<int> CommittedPictures() const;
  // Whether a request beginning with `prefix` has been recorded.
  bool Asked(const std::string& prefix) const;

  // A configure of the toplevel naming `width` x `height` with `states`
  // (xdg_toplevel.state values); returns its serial.
  std::uint32_t Configure(int width, int height, std::vector<std::uint32_t> states = {});
  // A ping; returns its serial.
  std::uint32_t Ping();
  void Close();
  // Keeps every committed buffer from now on (true) or releases them all.
  void HoldBuffers(bool hold);
  // Sends no configure of its own, the first one included (as a compositor
  // that never takes the window on).
  void WithholdConfigures();
  // Withdraws the xdg_wm_base global once a client has bound it: the
  // window's own binding works on, a registry made later (libdecor's) finds
  // none. Before the window connects.
  void WithdrawWmBaseOnceBound();
  // Answers no frame callback from now on, as for a hidden window (true), or
  // answers those waiting and goes on answering.
  void WithholdFrames(bool withhold);
  // The pointer onto the window's surface at (x, y); returns the entry's
  // serial.
  std::uint32_t PointerEnter(int x, int y);
  // The keyboard's focus onto the window's surface, a key (evdev code) going
  // down or up there, and the focus going elsewhere. The keymap is US, keys
  // repeat RepeatRate times a second after RepeatDelayMs (a delay and a
  // rate far apart, so that one taken for the other shows).
  static constexpr int RepeatRate = 25;
  static constexpr int RepeatDelayMs = 600;
  void KeyboardEnter();
  void Key(std::uint32_t key, bool down);
  void KeyboardLeave();
  // Offers wl_shm `format` (a WL_SHM_FORMAT_ code) beside the two every
  // compositor offers; before the window connects.
  void OfferShmFormat(std::uint32_t format);
  // Offers an output of 1000 x 800 pixels at `scale` whose current mode
  // refreshes at `refresh_mhz`; before the window connects.
  void AddOutput(int refresh_mhz, int scale = 1);
  // The output's scale changed to `scale`; the change is whole at the
  // output's done, sent only where `done`.
  void ScaleOutput(int scale, bool done);
  // The seat's devices: `keyboard` and `pointer` present or gone.
  void SeatCapabilities(bool keyboard, bool pointer);
  // The seat unplugged (its global removed), and a new one offered.
  void RemoveSeat();
  void AddSeat();
  // Cuts the window's connection, as a compositor that ends or crashes.
  void Disconnect();
  // Posts protocol error 7 on the toplevel, as for a request refused.
  void RefuseToplevel();

 private:
  struct Server;
  std::unique_ptr<Server> server_;
};

}  // namespace app::wayland::testing
