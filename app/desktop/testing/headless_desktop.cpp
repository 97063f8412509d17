/*
 * Runs the shared presentation against a memory buffer and a clock that moves only by the waits
 * asked for. Each pump first presents a pending picture, then hands the queued events to the
 * handlers, so a picture assigned by a handler waits for the next pump.
 */
#include "app/desktop/testing/headless_desktop.h"

#include <cstdlib>
#include <string>

#include "app/desktop/ending.h"
#include "app/desktop/surface_scale.h"
#include "app/desktop/testing/utf8_text.h"

namespace app::testing {
namespace {

// Joins one lambda per event type into a single visitor; with no catch-all among them, a new
// HeadlessEvent alternative without its own lambda does not compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

HeadlessDesktop::HeadlessDesktop(const DesktopOptions& options,
                                 std::unique_ptr<HolderSource> holders, int scale, int refresh_hz,
                                 PixelLayout layout)
    : PresentingDesktop(options.wait_for_refresh),
      scale_(scale),
      layout_(layout),
      width_(ClientWidth * scale),
      height_(ClientHeight * scale),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
                  static_cast<std::size_t>(BytesPerPixel(layout)),
              0) {
  Shown().SetRefreshHz(refresh_hz);
  TakeHolders([&holders] { return std::move(holders); });
  Shown().DrawSurface(Target(), scale_);
}

void HeadlessDesktop::PumpEvents(SurfaceEvents& handlers) {
  if (Shown().Pending()) {
    // The clock moves on before Present, which must be given the time after the wait.
    now_ += Shown().WaitBefore(now_);
    last_sent_ = Shown().Present(Target(), scale_, now_);
    last_pixels_ = Shown().Assigned().pixels;
    ++presentations_;
  }
  // A handler may end the process or queue more; each event is taken out
  // before it is handled.
  for (std::size_t next = 0; next < queue_.size(); ++next) {
    // A copy, because a handler that calls Inject may reallocate queue_ and leave a reference
    // dangling. The loop reads size() afresh, so events injected meanwhile are handled in this
    // same pump.
    const HeadlessEvent event = queue_[next];
    Dispatch(event, handlers);
  }
  queue_.clear();
}

void HeadlessDesktop::ClearWindow() {
  Presentation::ClearWindow(Target(), scale_);
}

// Takes device pixels and does no range check: x must lie in 0..width_ - 1 and y in 0..height_ -
// 1. Bytes are stored blue first, hence the reversed order on return.
Rgb HeadlessDesktop::Pixel(int x, int y) const {
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                    static_cast<std::size_t>(x)) *
                                   static_cast<std::size_t>(Bytes())];
  return {p[2], p[1], p[0]};
}

void HeadlessDesktop::Dispatch(const HeadlessEvent& event, SurfaceEvents& handlers) {
  std::visit(
      Overloaded{
          [&](const TypedText& text) {
            for (const char32_t c : Utf8Characters(text.utf8)) {
              SurfaceInput::Type(handlers, c);
            }
          },
          [&](const EscapeKey&) { SurfaceInput::Escape(handlers); },
          [&](const PointerMotion& move) {
            // Events carry client pixels, so they are scaled up to device pixels first: client x 4
            // at scale 2 goes in as 8.
            const SurfacePoint at = ClientToSurface(move.x * scale_, move.y * scale_, scale_);
            handlers.HandlePointerMove(move.buttons, move.modifiers, at.x, at.y);
          },
          [&](const LeftPress& press) { input_.LeftPress(handlers, press.ms, press.x, press.y); },
          [&](const LeftRelease& release) {
            // The release point is still in client pixels, hence scale 1 here whatever scale_ is.
            input_.LeftRelease(handlers, OverClientArea(release.x, release.y, 1));
          },
          [&](const ExposeAll&) {
            Shown().WholeSent();
            ++repaints_;
          },
          [&](const CloseRequest&) { EndProcess(); },
      },
      event);
}

}  // namespace app::testing
