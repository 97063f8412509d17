// A desktop with no window system, for tests: the shared presentation draws
// into memory of its own, what would go to a display is recorded, and the
// events a test queues are turned into handler calls by the same rules the
// real desktops follow (typed text by its characters, Esc from its key,
// clicks and double clicks: SurfaceInput; pointer positions in the surface's
// user scale).
//
// Time does not pass on its own: a presentation that the pacing would hold
// moves the desktop's own clock on by the wait instead of sleeping, and
// records it.
//
// Invariants:
//  1. Handlers run only inside PumpEvents, one per event (one per code unit
//     typed), in the order the events were queued; a picture
//     assigned before a PumpEvents is presented at its start.
//  2. Nothing is kept per presentation beyond counts and the last one, so a
//     run of any length keeps its size.
//  3. EndProcess and Fatal end the process as the real desktops do.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "app/desktop/presenting_desktop.h"
#include "app/desktop/surface_input.h"

namespace app::testing {

// Text as an input method commits it, UTF-8.
struct TypedText {
  std::string utf8;
};
struct EscapeKey {};
// The pointer at client pixel (x, y), with the viewer's button and modifier
// bits (app/platform.h).
struct PointerMotion {
  int x = 0;
  int y = 0;
  int buttons = 0;
  int modifiers = 0;
};
// The left button going down at client pixel (x, y), at the window system's
// time `ms`.
struct LeftPress {
  std::uint32_t ms = 0;
  int x = 0;
  int y = 0;
};
// The left button coming up at client pixel (x, y).
struct LeftRelease {
  int x = 0;
  int y = 0;
};
// The window system asks for the whole window to be drawn again.
struct ExposeAll {};
// The window manager closes the window.
struct CloseRequest {};

using HeadlessEvent = std::variant<TypedText, EscapeKey, PointerMotion, LeftPress, LeftRelease,
                                   ExposeAll, CloseRequest>;

class HeadlessDesktop final : public PresentingDesktop {
 public:
  using Clock = Presentation::Clock;

  // At `scale` device pixels to a client pixel; `refresh_hz` as a display
  // would report it (0: none).
  // `layout`: the window image's pixels, as a desktop with a 32-bit image
  // (X11, XRGB8888) or with the frames' own three bytes (a Windows DIB,
  // RGB888) has them.
  HeadlessDesktop(const DesktopOptions& options, std::unique_ptr<HolderSource> holders,
                  int scale = 1, int refresh_hz = 0, PixelLayout layout = PixelLayout::Bgrx32);

  void ShowWindow() override { shown_ = true; }
  void PumpEvents(SurfaceEvents& handlers) override;
  void ClearWindow() override;

  // Queues `event` behind whatever is pending.
  void Inject(HeadlessEvent event) { queue_.push_back(std::move(event)); }

  bool WindowShown() const { return shown_; }
  long long Presentations() const { return presentations_; }
  // The pixels of the picture presented last, and the device rectangle sent
  // then; null and empty before the first.
  const std::uint8_t* LastPresented() const { return last_pixels_; }
  Rect LastSent() const { return last_sent_; }
  // Whole-window updates sent for exposes.
  long long WholeRepaints() const { return repaints_; }
  // The desktop's clock: moved on only by the waits the pacing asked for.
  Clock::time_point Now() const { return now_; }
  // The colour of device pixel (x, y) as it would be on the display.
  Rgb Pixel(int x, int y) const;

 private:
  void Dispatch(const HeadlessEvent& event, SurfaceEvents& handlers);
  PixelTarget Target() { return {pixels_.data(), width_, height_, width_ * Bytes(), layout_}; }
  int Bytes() const { return BytesPerPixel(layout_); }

  int scale_;
  PixelLayout layout_;
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  // Kept between pumps with its capacity, as a window system keeps its
  // event queue: a flood grows it once.
  std::vector<HeadlessEvent> queue_;
  SurfaceInput input_;
  Clock::time_point now_{};
  bool shown_ = false;
  long long presentations_ = 0;
  long long repaints_ = 0;
  const std::uint8_t* last_pixels_ = nullptr;
  Rect last_sent_{};
};

}  // namespace app::testing
