// The viewer's own web desktop: the area of a page (a canvas of 643 x 484
// CSS pixels), drawn by the shared presentation, its events from the page's
// script (page.js, through page_bridge.h).
//
// The pictures are the browser's decoded images (kept images, see
// frames/picture.h). The presentation draws the surface's edge and face
// into memory of the program (a PixelTarget at four bytes a pixel), which
// goes onto the canvas once for each scale (putImageData, as R, G, B, A);
// each presentation is a plan the core made (Presentation::Plan): which
// picture, its part and device rectangle, the face it uncovers, which this
// carries out with one drawImage and, where the picture uncovers face, a
// fill. So the core decides every draw, as on the other desktops, and the
// browser draws its own pictures without their pixels crossing into the
// program.
//
// Invariants:
//  1. PumpEvents waits for the browser's next animation frame only where a
//     picture waits to be presented, and presents it then: at most one
//     picture per display refresh, and none while the page is hidden (the
//     browser gives no animation frames then). With no picture waiting it
//     lets the browser run what waits and returns at once.
//  2. Events reach the handlers only inside PumpEvents, in the order the
//     page queued them, after any presentation of that pump.
//  3. The scale is ScaleForDpi(96 x devicePixelRatio), taken again whenever
//     the page reports a change; the canvas then has 643 s x 484 s device
//     pixels, every client pixel an s x s block, drawn whole at once.
//  4. The program's end (Esc, a double click, a fatal error) ends the page:
//     the page's script clears the area to the face colour and shows one
//     line (the fatal error's own), and nothing of the program runs again.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/desktop/pixel_target.h"
#include "app/desktop/presenting_desktop.h"
#include "app/desktop/surface_input.h"

namespace app::web {

class WebDesktop final : public PresentingDesktop {
 public:
  explicit WebDesktop(const DesktopOptions& options);

  // Opens the page's area at the page's density.
  void Create();

  void ShowWindow() override;
  void PumpEvents(SurfaceEvents& handlers) override;
  void ClearWindow() override;

  int Scale() const { return scale_; }

 private:
  void ShowFatal(std::string_view what) override;
  void UseScale(int scale);
  void Send(Rect changed);
  void Execute(const PresentPlan& plan);

  bool wait_for_refresh_;
  SurfaceInput input_;
  int scale_ = 0;
  std::vector<std::uint8_t> drawn_;       // the surface's edge and face, Bgrx32
  std::vector<std::uint8_t> page_image_;  // the same as the canvas takes it, RGBA
  PixelTarget target_{};
};

}  // namespace app::web
