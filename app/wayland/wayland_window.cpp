#include "app/wayland/wayland_window.h"

#include <wayland-client.h>

#include <algorithm>
#include <string>

#include "app/desktop/ending.h"
#include "app/wayland/libdecor_toplevel.h"
#include "app/wayland/surface_drawing.h"

namespace app::wayland {

WaylandWindow::WaylandWindow(const DesktopOptions& options, wl_display* display,
                             Clock::duration first_configure_patience)
    : PresentingDesktop(options.wait_for_refresh),
      options_(options),
      connection_(display),
      globals_(seat_, outputs_, [this](ShmFormat format) { UseShmFormat(format); }),
      outputs_([this] { FollowOutputs(); }),
      first_configure_patience_(first_configure_patience),
      commits_(options.wait_for_refresh) {}

WaylandWindow::~WaylandWindow() {
  toplevel_.reset();
  buffers_.reset();
  cursor_.reset();
  if (surface_ != nullptr) wl_surface_destroy(surface_);
  // The seat, the outputs and the globals follow, as members; the
  // connection, flushed, last.
}

void WaylandWindow::Create() {
  globals_.Listen(connection_.Display());
  connection_.Roundtrip();
  if (const char* missing = globals_.Missing()) {
    ReportNoDisplay(std::string("the Wayland compositor offers no ") + missing);
  }
  surface_ = wl_compositor_create_surface(globals_.Compositor());
  outputs_.Follow(surface_);
  commits_.Serve(surface_);
  buffers_ = std::make_unique<ShmBuffers>(globals_.Shm(), *this, globals_.Format());
  cursor_ = std::make_unique<PointerCursor>(globals_.Compositor(), globals_.Shm(), *this);
  seat_.Pointer().Serve(surface_, cursor_.get());

  // One decoration path: the compositor's where it offers them, else
  // libdecor's (whose plugin is loaded only then).
  XdgShell& shell = globals_.Shell();
  if (shell.HasDecorations()) {
    toplevel_ = shell.MakeToplevel(surface_, Look(), *this);
  } else {
    toplevel_ = MakeLibdecorToplevel(connection_.Display(), surface_, Look(), *this, *this);
    if (toplevel_ == nullptr) toplevel_ = shell.MakeToplevel(surface_, Look(), *this);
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
    connection_.Dispatch(first_configure_due_ - now);
  }
}

// The compositor answered the request for its decorations with client
// side: the toplevel is made again with libdecor's, and configured afresh.
// A surface cannot take a new toplevel while it has a buffer, so a shown
// window is hidden first.
void WaylandWindow::Redecorate() {
  decorate_here_ = false;
  if (toplevel_->DrawnByLibdecor()) return;
  commits_.Unmap();
  toplevel_.reset();
  toplevel_ = MakeLibdecorToplevel(connection_.Display(), surface_, Look(), *this, *this);
  if (toplevel_ == nullptr) {
    toplevel_ = globals_.Shell().MakeToplevel(surface_, Look(), *this, /*ask_decorations=*/false);
  }
  configured_ = false;
  commits_.ForgetDue();
  toplevel_->Map();
  first_configure_due_ = Clock::now() + first_configure_patience_;
}

void WaylandWindow::PumpEvents(SurfaceEvents& handlers) {
  seat_.SetHandlers(&handlers);
  connection_.Dispatch(Clock::duration::zero());
  if (decorate_here_) ShowWindow();
  KeyboardInput& keys = seat_.Keys();
  keys.DeliverRepeats();
  if (configured_ && (Shown().Pending() || commits_.Front() == nullptr)) {
    PresentPaced(
        Shown(), commits_, [this] { return Draw(); },
        [this, &keys](Clock::duration timeout, Clock::time_point now) {
          connection_.Dispatch(std::min(timeout, keys.UntilNextRepeat(now)));
          keys.DeliverRepeats();
        });
  } else if (configured_ && commits_.Due()) {
    // Applies the acknowledged configure; the surface keeps its buffer.
    commits_.CommitAgain();
  }
  connection_.Flush();
  seat_.SetHandlers(nullptr);
}

// The surface covers the whole client area: nothing of the window lies
// beyond it to clear.
void WaylandWindow::ClearWindow() {}

void WaylandWindow::Configured(WindowSize /*named*/, WindowSize window) {
  // The commit that follows applies the acknowledgement: with the same
  // buffer where the window keeps its size, else with one drawn anew.
  configured_ = true;
  commits_.MarkDue();
  if (window == window_size_) return;
  window_size_ = window;
  buffers_->Drop();
  commits_.DrawAnew();
}

void WaylandWindow::UseShmFormat(ShmFormat format) {
  if (buffers_ == nullptr || buffers_->Format() == format) return;
  // The compositors announce their formats as wl_shm is bound, before the
  // first buffer; a later announcement draws the surface anew.
  buffers_->SetFormat(format);
  commits_.DrawAnew();
}

void WaylandWindow::CloseRequested() {
  EndProcess();
}

void WaylandWindow::CommitDue() {
  commits_.MarkDue();
}

void WaylandWindow::FollowOutputs() {
  const OutputState terms = outputs_.Terms();
  Shown().SetRefreshHz(terms.refresh_hz);
  if (terms.scale == scale_) return;
  scale_ = terms.scale;
  // Buffers of the old size are of no more use; the surface is drawn anew.
  if (buffers_ != nullptr) buffers_->Drop();
  commits_.DrawAnew();
  seat_.Pointer().SetScale(scale_);
}

// Draws into a free buffer (a new one where the compositor holds every one
// and the pool may grow) and commits it; false where none can be had.
bool WaylandWindow::Draw() {
  const DrawnBuffer drawn = DrawSurface(Shown(), *buffers_, commits_.Front(), window_size_, scale_);
  if (drawn.buffer == nullptr) return false;
  commits_.Commit(*drawn.buffer, drawn.damage, scale_);
  return true;
}

}  // namespace app::wayland
