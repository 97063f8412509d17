#include "app/wayland/wayland_window.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/desktop/ending.h"
#include "app/desktop/surface_scale.h"
#include "app/wayland/libdecor_toplevel.h"

namespace app::wayland {
namespace {

int ButtonBit(std::uint32_t button) {
  switch (button) {
    case BTN_LEFT:
      return LeftButton;
    case BTN_RIGHT:
      return RightButton;
    case BTN_MIDDLE:
      return MiddleButton;
    default:
      return 0;
  }
}

// Copies device rectangle `r` of one buffer into another of the same size
// and format.
void CopyRect(const ShmBuffer& from, ShmBuffer& to, Rect r) {
  const auto bytes = static_cast<std::size_t>(BytesPerPixel(from.layout));
  for (int y = r.y; y < r.y + r.h; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(from.stride) +
                           static_cast<std::size_t>(r.x) * bytes;
    std::memcpy(to.pixels + at, from.pixels + at, static_cast<std::size_t>(r.w) * bytes);
  }
}

int Milliseconds(std::chrono::steady_clock::duration d) {
  if (d <= std::chrono::steady_clock::duration::zero()) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
  return static_cast<int>(std::min<long long>(ms, 60'000));
}

}  // namespace

// The listeners libwayland calls, all on this window.
struct WaylandWindow::Callbacks {
  static WaylandWindow& Of(void* data) { return *static_cast<WaylandWindow*>(data); }

  // --- Registry ---
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    WaylandWindow& w = Of(data);
    const std::string_view named(interface);
    if (named == wl_compositor_interface.name && version >= 4) {
      // Version 4: damage in buffer coordinates.
      w.compositor_ = static_cast<wl_compositor*>(
          wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (named == wl_shm_interface.name) {
      w.shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
      wl_shm_add_listener(w.shm_, &ShmListener, data);
    } else if (named == wl_seat_interface.name && w.seat_ == nullptr) {
      // Version 5: the key repeat's rate and the pointer's frames.
      w.seat_version_ = std::min(version, 5u);
      w.seat_name_ = name;
      w.seat_ = static_cast<wl_seat*>(
          wl_registry_bind(registry, name, &wl_seat_interface, w.seat_version_));
      wl_seat_add_listener(w.seat_, &SeatListener, data);
    } else if (named == wl_output_interface.name && version >= 2) {
      // Version 2: the output's scale.
      auto* output =
          static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
      wl_output_add_listener(output, &OutputListener, data);
      w.outputs_.push_back({output, name, {}, {}});
    } else {
      w.shell_->Bind(registry, name, named, version);
    }
  }
  static void GlobalRemove(void* data, wl_registry* /*registry*/, std::uint32_t name) {
    WaylandWindow& w = Of(data);
    if (w.seat_ != nullptr && name == w.seat_name_) {
      // The seat unplugged: its keyboard and pointer go with it, and a seat
      // announced later is taken instead.
      w.ReleaseSeat();
      return;
    }
    const auto gone = std::find_if(w.outputs_.begin(), w.outputs_.end(),
                                   [name](const Output& o) { return o.name == name; });
    if (gone == w.outputs_.end()) return;
    std::erase(w.entered_, gone->output);
    wl_output_destroy(gone->output);
    w.outputs_.erase(gone);
    w.FollowOutputs();
  }
  static constexpr wl_registry_listener RegistryListener{Global, GlobalRemove};

  // --- Shared memory ---
  static void ShmFormatOffered(void* data, wl_shm* /*shm*/, std::uint32_t format) {
    // The frames' own three bytes a pixel: rows copied as they are.
    if (format == WaylandCode(ShmFormat::Rgb888)) Of(data).UseShmFormat(ShmFormat::Rgb888);
  }
  static constexpr wl_shm_listener ShmListener{ShmFormatOffered};

  // --- Outputs ---
  static void Geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t, const char*, const char*, std::int32_t) {}
  // An output's mode and scale are one change, applied at its done.
  static void Mode(void* data, wl_output* output, std::uint32_t flags, std::int32_t /*width*/,
                   std::int32_t /*height*/, std::int32_t refresh_mhz) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    if (Output* o = Of(data).OutputOf(output)) {
      o->coming.refresh_hz = (std::max(refresh_mhz, 0) + 500) / 1000;
    }
  }
  static void OutputScale(void* data, wl_output* output, std::int32_t factor) {
    if (Output* o = Of(data).OutputOf(output)) o->coming.scale = std::max(factor, 1);
  }
  static void OutputDone(void* data, wl_output* output) {
    WaylandWindow& w = Of(data);
    if (Output* o = w.OutputOf(output)) o->state = o->coming;
    w.FollowOutputs();
  }
  static void OutputName(void*, wl_output*, const char*) {}
  static constexpr wl_output_listener OutputListener{Geometry,    Mode,       OutputDone,
                                                     OutputScale, OutputName, OutputName};

  // --- Surface ---
  static void Enter(void* data, wl_surface* /*surface*/, wl_output* output) {
    WaylandWindow& w = Of(data);
    if (std::find(w.entered_.begin(), w.entered_.end(), output) == w.entered_.end()) {
      w.entered_.push_back(output);
    }
    w.FollowOutputs();
  }
  static void Leave(void* data, wl_surface* /*surface*/, wl_output* output) {
    WaylandWindow& w = Of(data);
    std::erase(w.entered_, output);
    w.FollowOutputs();
  }
  static constexpr wl_surface_listener SurfaceListener{Enter, Leave};

  static void FrameDone(void* data, wl_callback* callback, std::uint32_t /*ms*/) {
    WaylandWindow& w = Of(data);
    wl_callback_destroy(callback);
    if (w.frame_ == callback) w.frame_ = nullptr;
  }
  static constexpr wl_callback_listener FrameListener{FrameDone};

  // --- Seat ---
  static void Capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
    WaylandWindow& w = Of(data);
    const bool keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool pointer = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (keyboard && w.keyboard_ == nullptr) {
      w.keyboard_ = wl_seat_get_keyboard(seat);
      wl_keyboard_add_listener(w.keyboard_, &KeyboardListener, data);
    } else if (!keyboard) {
      w.ReleaseKeyboard();
    }
    if (pointer && w.pointer_ == nullptr) {
      w.pointer_ = wl_seat_get_pointer(seat);
      wl_pointer_add_listener(w.pointer_, &PointerListener, data);
    } else if (!pointer) {
      w.ReleasePointer();
    }
  }
  static void SeatName(void*, wl_seat*, const char*) {}
  static constexpr wl_seat_listener SeatListener{Capabilities, SeatName};

  // --- Keyboard ---
  static void Keymap(void* data, wl_keyboard* /*keyboard*/, std::uint32_t format, std::int32_t fd,
                     std::uint32_t size) {
    WaylandWindow& w = Of(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
      // Private: the compositor may hand every client the same memory.
      void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (text != MAP_FAILED) {
        w.keys_.UseKeymap({static_cast<const char*>(text), size});
        munmap(text, size);
      }
    }
    close(fd);
  }
  static void KeyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
  static void KeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
    Of(data).StopRepeat();
  }
  static void Key(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
                  std::uint32_t /*ms*/, std::uint32_t key, std::uint32_t state) {
    WaylandWindow& w = Of(data);
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
      w.Type(key);
      if (w.keys_.Repeats(key) && w.repeat_timing_.rate > 0) {
        w.repeating_ = true;
        w.repeat_key_ = key;
        w.repeat_since_ = Clock::now();
        w.repeats_delivered_ = 0;
      }
    } else if (w.repeating_ && key == w.repeat_key_) {
      w.StopRepeat();
    }
  }
  static void Modifiers(void* data, wl_keyboard*, std::uint32_t /*serial*/, std::uint32_t depressed,
                        std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    Of(data).keys_.SetModifiers(depressed, latched, locked, group);
  }
  static void RepeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
    WaylandWindow& w = Of(data);
    w.repeat_timing_ = {std::chrono::milliseconds(std::max(delay, 0)), rate};
    if (rate <= 0) w.StopRepeat();
  }
  static constexpr wl_keyboard_listener KeyboardListener{Keymap, KeyboardEnter, KeyboardLeave,
                                                         Key,    Modifiers,     RepeatInfo};

  // --- Pointer ---
  static void PointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial,
                           wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    WaylandWindow& w = Of(data);
    // libdecor's decorations are surfaces of ours too, with pointer images
    // of libdecor's: only the display surface counts.
    w.pointer_in_ = surface == w.surface_;
    if (!w.pointer_in_) return;
    w.pointer_serial_ = serial;
    w.cursor_->ShowFor(pointer, serial, w.scale_);
    w.PointerAt(wl_fixed_to_double(x), wl_fixed_to_double(y));
  }
  static void PointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    WaylandWindow& w = Of(data);
    w.pointer_in_ = false;
    w.buttons_ = 0;
  }
  static void Motion(void* data, wl_pointer*, std::uint32_t /*ms*/, wl_fixed_t x, wl_fixed_t y) {
    WaylandWindow& w = Of(data);
    if (w.pointer_in_) w.PointerAt(wl_fixed_to_double(x), wl_fixed_to_double(y));
  }
  static void Button(void* data, wl_pointer*, std::uint32_t /*serial*/, std::uint32_t ms,
                     std::uint32_t button, std::uint32_t state) {
    WaylandWindow& w = Of(data);
    if (!w.pointer_in_) return;
    const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    w.buttons_ = down ? (w.buttons_ | ButtonBit(button)) : (w.buttons_ & ~ButtonBit(button));
    if (button != BTN_LEFT || w.handlers_ == nullptr) return;
    const int x = static_cast<int>(std::floor(w.pointer_x_));
    const int y = static_cast<int>(std::floor(w.pointer_y_));
    if (down) {
      w.input_.LeftPress(*w.handlers_, ms, x, y);
    } else {
      w.input_.LeftRelease(*w.handlers_, OverClientArea(x, y, 1));
    }
  }
  static void Axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
  static void PointerFrame(void*, wl_pointer*) {}
  static void AxisSource(void*, wl_pointer*, std::uint32_t) {}
  static void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
  static void AxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
  static void AxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
  static constexpr wl_pointer_listener PointerListener{
      PointerEnter, PointerLeave, Motion,   Button,       Axis,
      PointerFrame, AxisSource,   AxisStop, AxisDiscrete, AxisValue120};
};

WaylandWindow::WaylandWindow(const DesktopOptions& options, wl_display* display,
                             Clock::duration first_configure_patience)
    : PresentingDesktop(options.wait_for_refresh, 0),
      options_(options),
      display_(display),
      first_configure_patience_(first_configure_patience) {}

WaylandWindow::~WaylandWindow() {
  if (frame_ != nullptr) wl_callback_destroy(frame_);
  toplevel_.reset();
  buffers_.reset();
  cursor_.reset();
  if (surface_ != nullptr) wl_surface_destroy(surface_);
  ReleaseSeat();
  for (const Output& o : outputs_) wl_output_destroy(o.output);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  shell_.reset();
  // The releases reach the compositor before the connection closes.
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

void WaylandWindow::Create() {
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &Callbacks::RegistryListener, this);
  Roundtrip();
  const char* missing = compositor_ == nullptr ? "wl_compositor (version 4)"
                        : shm_ == nullptr      ? "wl_shm"
                        : !shell_->HasWmBase() ? "xdg_wm_base"
                                               : nullptr;
  if (missing != nullptr) {
    ReportNoDisplay(std::string("the Wayland compositor offers no ") + missing);
  }
  surface_ = wl_compositor_create_surface(compositor_);
  wl_surface_add_listener(surface_, &Callbacks::SurfaceListener, this);
  buffers_ = std::make_unique<ShmBuffers>(shm_, shm_format_);
  cursor_ = std::make_unique<PointerCursor>(compositor_, shm_);

  // One decoration path: the compositor's where it offers them, else
  // libdecor's (whose plugin is loaded only then).
  if (shell_->HasDecorations()) {
    toplevel_ = shell_->MakeToplevel(surface_, Look(), *this);
  } else {
    toplevel_ = MakeLibdecorToplevel(display_, surface_, Look(), *this);
    if (toplevel_ == nullptr) toplevel_ = shell_->MakeToplevel(surface_, Look(), *this);
  }
  // The first commit, with no buffer: nothing shows yet, but the compositor
  // sends the first configure, which libdecor answers by drawing its
  // decorations. Waited for here, while the frames may still be decoding
  // on other threads. (The outputs' scales come before it.)
  toplevel_->Map();
  first_configure_due_ = Clock::now() + first_configure_patience_;
  AwaitFirstConfigure();
}

void WaylandWindow::ShowWindow() {
  // Nothing can be drawn before the first configure: waiting for it keeps
  // the animation from running on unseen meanwhile, so that frame 0 is what
  // appears first. Without it the window could never be shown.
  AwaitFirstConfigure();
  if (!configured_) {
    ReportNoDisplay(
        "the Wayland compositor did not configure the window within " +
        std::to_string(std::chrono::ceil<std::chrono::seconds>(first_configure_patience_).count()) +
        " s");
  }
}

// Dispatches the compositor's events until its first configure has come or
// the patience that Create (or Redecorate) began is spent.
void WaylandWindow::AwaitFirstConfigure() {
  for (;;) {
    if (decorate_here_) Redecorate();
    const auto now = Clock::now();
    if (configured_ || now >= first_configure_due_) return;
    Dispatch(first_configure_due_ - now);
  }
}

// The compositor answered the request for its decorations with client
// side: the toplevel is made again with libdecor's, and configured afresh.
// A surface cannot take a new toplevel while it has a buffer, so a shown
// window is hidden first.
void WaylandWindow::Redecorate() {
  decorate_here_ = false;
  if (toplevel_->DrawnByLibdecor()) return;
  if (front_ != nullptr) {
    wl_surface_attach(surface_, nullptr, 0, 0);
    wl_surface_commit(surface_);
    front_ = nullptr;
  }
  toplevel_.reset();
  toplevel_ = MakeLibdecorToplevel(display_, surface_, Look(), *this);
  if (toplevel_ == nullptr) {
    toplevel_ = shell_->MakeToplevel(surface_, Look(), *this, /*ask_decorations=*/false);
  }
  configured_ = false;
  commit_due_ = false;
  toplevel_->Map();
  first_configure_due_ = Clock::now() + first_configure_patience_;
}

void WaylandWindow::PumpEvents(SurfaceEvents& handlers) {
  handlers_ = &handlers;
  Dispatch(Clock::duration::zero());
  if (decorate_here_) ShowWindow();
  DeliverRepeats();
  if (configured_ && (Shown().Pending() || front_ == nullptr)) {
    PresentPaced();
  } else if (configured_ && commit_due_) {
    // Applies the acknowledged configure; the surface keeps its buffer.
    wl_surface_commit(surface_);
    commit_due_ = false;
  }
  Flush();
  handlers_ = nullptr;
}

// The surface covers the whole client area: nothing of the window lies
// beyond it to clear.
void WaylandWindow::ClearWindow() {}

void WaylandWindow::Configured(WindowSize named, WindowSize window) {
  // The commit that follows applies the acknowledgement: with the same
  // buffer where the window keeps its size, else with one drawn anew.
  configured_ = true;
  commit_due_ = true;
  configured_size_ = named;
  if (window == window_size_) return;
  window_size_ = window;
  buffers_->Drop();
  front_ = nullptr;
}

void WaylandWindow::UseShmFormat(ShmFormat format) {
  shm_format_ = format;
  if (buffers_ == nullptr || buffers_->Format() == format) return;
  // The compositors announce their formats as wl_shm is bound, before the
  // first buffer; a later announcement draws the surface anew.
  buffers_->SetFormat(format);
  front_ = nullptr;
}

void WaylandWindow::CloseRequested() {
  EndProcess();
}

void WaylandWindow::CommitDue() {
  commit_due_ = true;
}

void WaylandWindow::Roundtrip() {
  if (wl_display_roundtrip(display_) < 0) Lost();
}

// Reads and dispatches what the compositor has sent, waiting up to
// `timeout` for something to arrive.
void WaylandWindow::Dispatch(Clock::duration timeout) {
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) Lost();
  }
  Flush();
  pollfd ready{wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&ready, 1, Milliseconds(timeout)) > 0) {
    if (wl_display_read_events(display_) < 0) Lost();
  } else {
    wl_display_cancel_read(display_);
  }
  if (wl_display_dispatch_pending(display_) < 0) Lost();
}

// Sends every request written so far. Where the socket is full (the
// compositor slow to read) the rest waits in libwayland's buffer, which a
// request that does not fit would turn into a fatal error: so it is waited
// out until the socket takes it.
void WaylandWindow::Flush() {
  while (wl_display_flush(display_) < 0) {
    if (errno != EAGAIN) Lost();
    pollfd writable{wl_display_get_fd(display_), POLLOUT, 0};
    if (poll(&writable, 1, -1) < 0 && errno != EINTR) Lost();
    if ((writable.revents & (POLLERR | POLLHUP)) != 0) Lost();
  }
}

void WaylandWindow::Lost() {
  const int error = wl_display_get_error(display_);
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
    ReportLostDisplay(
        "the Wayland compositor reported protocol error " + std::to_string(code) + " on " +
        (interface != nullptr ? std::string(interface->name) + "@" + std::to_string(id)
                              : std::string("an object")));
  }
  const bool closed = error == 0 || error == EPIPE || error == ECONNRESET;
  ReportLostDisplay(closed ? std::string("the Wayland compositor closed the connection")
                           : std::string("the Wayland connection failed: ") + std::strerror(error));
}

// The buffer scale and the pace from the outputs the surface is on (before
// it is on any, from all outputs, so that the first picture is drawn at the
// scale it will most likely need): the largest scale, so that the picture
// is crisp on every one, and the highest refresh rate, so that no output
// waits for a picture.
void WaylandWindow::FollowOutputs() {
  int scale = 1;
  int refresh_hz = 0;
  for (const Output& o : outputs_) {
    const bool on =
        entered_.empty() || std::find(entered_.begin(), entered_.end(), o.output) != entered_.end();
    if (!on) continue;
    scale = std::max(scale, o.state.scale);
    refresh_hz = std::max(refresh_hz, o.state.refresh_hz);
  }
  Shown().SetRefreshHz(refresh_hz);
  if (scale == scale_) return;
  scale_ = scale;
  // Buffers of the old size are of no more use; the surface is drawn anew.
  if (buffers_ != nullptr) buffers_->Drop();
  front_ = nullptr;
  // The arrow over the surface takes the new scale too, or it would show
  // at half or twice the size of the window's pixels.
  if (pointer_in_ && pointer_ != nullptr) cursor_->ShowFor(pointer_, pointer_serial_, scale_);
}

WaylandWindow::Output* WaylandWindow::OutputOf(wl_output* output) {
  const auto at = std::find_if(outputs_.begin(), outputs_.end(),
                               [output](const Output& o) { return o.output == output; });
  return at != outputs_.end() ? &*at : nullptr;
}

// The seat's devices are given up with `release` where the seat's version
// has it (3 on), so that the compositor frees its side as well; before, the
// proxy can only be destroyed.
void WaylandWindow::ReleaseKeyboard() {
  if (keyboard_ == nullptr) return;
  if (seat_version_ >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(keyboard_);
  } else {
    wl_keyboard_destroy(keyboard_);
  }
  keyboard_ = nullptr;
  StopRepeat();
}

void WaylandWindow::ReleasePointer() {
  if (pointer_ == nullptr) return;
  if (seat_version_ >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(pointer_);
  } else {
    wl_pointer_destroy(pointer_);
  }
  pointer_ = nullptr;
  pointer_in_ = false;
  buttons_ = 0;
}

void WaylandWindow::ReleaseSeat() {
  ReleaseKeyboard();
  ReleasePointer();
  if (seat_ == nullptr) return;
  if (seat_version_ >= WL_SEAT_RELEASE_SINCE_VERSION) {
    wl_seat_release(seat_);
  } else {
    wl_seat_destroy(seat_);
  }
  seat_ = nullptr;
}

// Commits the assigned picture (or the surface anew) once the compositor
// has asked for the next frame, and one refresh period after the last
// commit at the soonest. Until it asks (the window hidden, or the compositor
// slow) nothing is committed, however many buffers are free: the picture
// stays assigned and this returns after one period, so that the loop goes
// on; the commit that follows the compositor's word carries the newest
// picture. A compositor may ask again well within a period (Weston repaints
// soon after a commit to an idle output), and each picture drawn costs the
// same as on a screen that shows it.
void WaylandWindow::PresentPaced() {
  const auto give_up = Clock::now() + Shown().Period();
  for (;;) {
    const auto now = Clock::now();
    const bool asked = frame_ == nullptr;
    const Clock::duration wait =
        options_.wait_for_refresh ? Shown().WaitBefore(now) : Clock::duration::zero();
    if (asked && wait <= Clock::duration::zero() && Draw()) return;
    if (now >= give_up) return;
    // Waiting for the frame callback, for the period to pass or for a
    // buffer the compositor gives back; never past one period.
    const Clock::duration until = asked && wait > Clock::duration::zero() ? wait : give_up - now;
    Dispatch(std::min({until, give_up - now, UntilNextRepeat(now)}));
    DeliverRepeats();
  }
}

// Draws into a free buffer (a new one where the compositor holds every one
// and the pool may grow) and commits it; false where none can be had.
bool WaylandWindow::Draw() {
  const int width = window_size_.width * scale_;
  const int height = window_size_.height * scale_;
  ShmBuffer* buffer = buffers_->Acquire(width, height);
  if (buffer == nullptr) return false;
  const PixelTarget target = buffer->Target();
  const Rect whole{0, 0, width, height};
  const bool has_picture = Shown().Assigned().pixels != nullptr;
  const bool anew = front_ == nullptr;
  if (anew) {
    Shown().DrawSurface(target, scale_);
    // A window larger than the surface (maximized) is face beyond it.
    const ExposedArea beyond = Presentation::Exposed(whole, scale_);
    for (int i = 0; i < beyond.beyond_count; ++i) {
      FillClientRect(target, beyond.beyond[static_cast<std::size_t>(i)], Face, 1);
    }
  } else if (buffer != front_) {
    // Bring the buffer up to the one on the screen where the presentation
    // will not draw over it anyway (pictures of one size change nothing
    // else, so then nothing is copied).
    if (buffer->fresh) buffer->stale = whole;
    const Rect drawn =
        Scaled(ShownPictureArea(Shown().Assigned().width, Shown().Assigned().height), scale_);
    if (!has_picture || !Contains(drawn, buffer->stale)) {
      CopyRect(*front_, *buffer, ClippedTo(buffer->stale, width, height));
    }
  }
  buffer->fresh = false;
  buffer->stale = {};
  Rect damage = whole;
  if (has_picture) {
    const Rect changed = ClippedTo(Shown().Present(target, scale_, Clock::now()), width, height);
    if (!anew) damage = changed;
  } else {
    Shown().WholeSent();
  }
  buffers_->Drawn(buffer, damage);

  if (scale_ != committed_scale_) {
    // With the buffer of the new size, in the same commit.
    wl_surface_set_buffer_scale(surface_, scale_);
    committed_scale_ = scale_;
  }
  wl_surface_attach(surface_, buffer->buffer, 0, 0);
  if (damage.w > 0 && damage.h > 0) {
    wl_surface_damage_buffer(surface_, damage.x, damage.y, damage.w, damage.h);
  }
  if (frame_ == nullptr && options_.wait_for_refresh) {
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &Callbacks::FrameListener, this);
  }
  wl_surface_commit(surface_);
  buffer->held = true;
  front_ = buffer;
  commit_due_ = false;
  return true;
}

void WaylandWindow::Type(std::uint32_t key) {
  if (handlers_ == nullptr) return;
  const TypedKey typed = keys_.Press(key);
  if (typed.escape) {
    SurfaceInput::Escape(*handlers_);
  } else {
    SurfaceInput::Type(*handlers_, typed.character);
  }
}

// Types the held key again for every repeat now due.
void WaylandWindow::DeliverRepeats() {
  if (!repeating_) return;
  const std::int64_t due = RepeatsDue(repeat_timing_, Clock::now() - repeat_since_);
  while (repeating_ && repeats_delivered_ < due) {
    ++repeats_delivered_;
    Type(repeat_key_);
  }
}

WaylandWindow::Clock::duration WaylandWindow::UntilNextRepeat(Clock::time_point now) const {
  if (!repeating_) return Clock::duration::max();
  const auto next = NextRepeat(repeat_timing_, repeats_delivered_);
  if (next == std::chrono::nanoseconds::max()) return Clock::duration::max();
  return std::max(repeat_since_ + next - now, Clock::duration::zero());
}

// The pointer at surface position (x, y), in logical pixels, which the
// compositor gives to a fraction: at buffer scale s they are mapped as the
// device pixels they fall in, as on an X11 desktop of that scale.
void WaylandWindow::PointerAt(double x, double y) {
  pointer_x_ = x;
  pointer_y_ = y;
  if (handlers_ == nullptr) return;
  const SurfacePoint at = ClientToSurface(static_cast<int>(std::floor(x * scale_)),
                                          static_cast<int>(std::floor(y * scale_)), scale_);
  handlers_->HandlePointerMove(buttons_, keys_.ViewerModifiers(), at.x, at.y);
}

std::unique_ptr<WaylandWindow> OpenWaylandWindow(
    const DesktopOptions& options, const HolderFactory& make_holders,
    std::chrono::milliseconds first_configure_patience) {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return nullptr;
  auto window = std::make_unique<WaylandWindow>(options, display, first_configure_patience);
  window->Create();
  window->TakeHolders(make_holders);
  return window;
}

}  // namespace app::wayland
