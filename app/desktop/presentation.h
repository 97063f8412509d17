// What every desktop shows, kept in one place: the frame holders, the
// picture assigned to the display surface, whether it still has to go out,
// the part of the inner area it covers, and when the next presentation is
// due. A desktop gives it the memory it draws in (a PixelTarget) and sends
// the device rectangles it names; turning events and pixels into a window
// system's is all that is left to the desktop.
//
// Drawing follows surface_layout.h: the sunken edge and the face, the
// picture at the inner top-left corner, every client pixel a scale x scale
// block of device pixels. Where a window manager makes the window larger
// than the client area, the surface keeps its size and place and the rest
// of the window is face.
//
// Invariants:
//  1. No window system here; time comes in as arguments, never from a clock.
//  2. Present draws only the picture and what it uncovers, and names the
//     device rectangle that changed: the whole client area the first time
//     (and after DrawSurface), the inner area when the picture's size
//     changed, else the union of the areas before and now.
//  3. A picture is only referred to, never copied but into the target.
//  4. A kept image (frames/picture.h) is never drawn into a target: for a
//     desktop whose window system keeps the pictures, Plan says what to draw
//     instead, by the same layout and the same rules of what changed.
#pragma once

#include <array>
#include <memory>

#include "app/desktop/holder_source.h"
#include "app/desktop/pixel_target.h"
#include "app/desktop/present_pacer.h"
#include "app/desktop/rect.h"
#include "frames/picture.h"

namespace app {

// What an exposed device rectangle of the window asks for: the part of the
// drawn image to send again, and the parts beyond the image (a window made
// larger than asked) to fill with the face colour.
struct ExposedArea {
  Rect image;
  std::array<Rect, 2> beyond{};
  int beyond_count = 0;
};

// One presentation for a desktop whose window system draws the pictures
// (kept images) itself; all rectangles in device pixels. Executed in order:
// the target's whole client area sent where the surface is due (its edge
// and face, as DrawSurface drew them), `uncovered` filled with the face
// colour, then the picture's `source` pixels (from its top-left) drawn over
// `destination`, each picture pixel a scale x scale block.
struct PresentPlan {
  bool surface_due = false;
  Rect uncovered{};  // empty where the picture uncovers nothing
  frames::Picture picture{};
  Rect source{};       // picture pixels, unscaled; empty for no picture
  Rect destination{};  // `source` scaled, at its place in the client area
};

class Presentation {
 public:
  using Clock = PresentPacer::Clock;

  // wait_for_refresh: pace the presentations; refresh_hz: the display's
  // rate, 0 or less where it reports none.
  Presentation(bool wait_for_refresh, int refresh_hz);

  // The holders Image1..Image36; false for none at all.
  bool TakeHolders(std::unique_ptr<HolderSource> holders);
  // The picture of holder Image`k`; null where there is no such holder.
  const frames::Picture* Holder(int k) const;

  // Records `picture` (of pixels, or a kept image) for the next
  // presentation; false (nothing recorded) where it cannot be drawn.
  bool Assign(const frames::Picture& picture);
  bool Pending() const { return pending_; }
  const frames::Picture& Assigned() const { return picture_; }

  // How long to wait at `now` before presenting; the display's rate learned
  // late (0 or less: not reported).
  Clock::duration WaitBefore(Clock::time_point now) const { return pacer_.WaitBefore(now); }
  void SetRefreshHz(int refresh_hz) { pacer_.SetRefreshHz(refresh_hz); }
  Clock::duration Period() const { return pacer_.Period(); }

  // Draws the whole surface anew into `target` (a new window surface): edge,
  // face and the shown picture. The next presentation sends the whole client
  // area.
  void DrawSurface(const PixelTarget& target, int scale);
  // Presents the assigned picture at `now`: draws it into `target` and
  // returns the device rectangle to send (empty where nothing changed).
  Rect Present(const PixelTarget& target, int scale, Clock::time_point now);
  // Presents the assigned picture at `now` as Present does, for a desktop
  // that draws it itself: what to draw. The surface's edge and face are
  // drawn by DrawSurface.
  PresentPlan Plan(int scale, Clock::time_point now);
  // The surface as it stands, after DrawSurface: the whole target to send
  // and the shown picture over it. Presents nothing.
  PresentPlan Redrawn(int scale) const;
  // The whole client area has been sent by other means (a full update).
  void WholeSent() { whole_due_ = false; }
  // Fills what the surface leaves of the client area with the face colour;
  // nothing visible changes, nothing is to be sent.
  static void ClearWindow(const PixelTarget& target, int scale);
  // What an expose of device rectangle `r` sends, the image being the client
  // area at `scale`.
  static ExposedArea Exposed(Rect r, int scale);

 private:
  // The shown picture's part of the plan: what of it lies in the client area.
  PresentPlan Drawing(Rect shown, int scale) const;

  std::unique_ptr<HolderSource> holders_;
  PresentPacer pacer_;
  frames::Picture picture_{};  // its holder's: a view of pixels, or a kept image
  bool pending_ = false;       // assigned since the last presentation
  Rect shown_{};               // the client pixels the shown picture covers
  bool whole_due_ = true;      // nothing of the surface has been sent yet
};

}  // namespace app
