#include "app/desktop/testing/headless_desktop.h"

#include <cstdlib>
#include <string>

#include "app/desktop/ending.h"
#include "app/desktop/surface_scale.h"
#include "app/desktop/utf16.h"
#include "input/key_commands.h"

namespace app::testing {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

HeadlessDesktop::HeadlessDesktop(const DesktopOptions& options,
                                 std::unique_ptr<HolderSource> holders, int scale, int refresh_hz)
    : presentation_(options.wait_for_refresh, refresh_hz),
      scale_(scale),
      width_(ClientWidth * scale),
      height_(ClientHeight * scale),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {
  TakeHolders([&holders] { return std::move(holders); });
  presentation_.DrawSurface(Target(), scale_);
}

void HeadlessDesktop::PumpEvents(SurfaceEvents& handlers) {
  if (presentation_.Pending()) {
    now_ += presentation_.WaitBefore(now_);
    last_sent_ = presentation_.Present(Target(), scale_, now_);
    last_pixels_ = presentation_.Assigned().pixels;
    ++presentations_;
  }
  // A handler may end the process or queue more; each event is taken out
  // before it is handled.
  for (std::size_t next = 0; next < queue_.size(); ++next) {
    const HeadlessEvent event = queue_[next];
    Dispatch(event, handlers);
  }
  queue_.clear();
}

void HeadlessDesktop::ClearWindow() {
  Presentation::ClearWindow(Target(), scale_);
}

void HeadlessDesktop::Fatal(std::string_view what) {
  PrintFatal(what);
  EndWith(EXIT_FAILURE);
}

Rgb HeadlessDesktop::Pixel(int x, int y) const {
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                    static_cast<std::size_t>(x)) *
                                   4];
  return {p[2], p[1], p[0]};
}

void HeadlessDesktop::Dispatch(const HeadlessEvent& event, SurfaceEvents& handlers) {
  std::visit(Overloaded{
                 [&](const TypedText& text) {
                   for (const char16_t unit : Utf8ToUtf16(text.utf8)) handlers.HandleKeyPress(unit);
                 },
                 [&](const EscapeKey&) { handlers.HandleKeyPress(input::EscapeCode); },
                 [&](const PointerMotion& move) {
                   const SurfacePoint at =
                       ClientToSurface(move.x * scale_, move.y * scale_, scale_);
                   handlers.HandlePointerMove(move.buttons, move.modifiers, at.x, at.y);
                 },
                 [&](const LeftPress& press) {
                   if (clicks_.Press(press.ms, press.x, press.y) == PressOutcome::DoubleClick) {
                     handlers.HandlePointerDoubleClick();
                   }
                 },
                 [&](const LeftRelease& release) {
                   if (clicks_.Release(OverClientArea(release.x, release.y, 1))) {
                     handlers.HandlePointerClick();
                   }
                 },
                 [&](const ExposeAll&) {
                   presentation_.WholeSent();
                   ++repaints_;
                 },
                 [&](const CloseRequest&) { EndProcess(); },
             },
             event);
}

}  // namespace app::testing
