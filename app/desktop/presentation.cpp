/*
 * Keeps the assigned picture and the client rectangle it covers, and turns them into drawing or
 * into a plan of what to draw. Assign records a picture; DrawSurface paints edge, face and picture
 * into a fresh target and marks the whole client area as due; Present or Plan then takes the
 * picture, clears that mark and reports what changed against the rectangle shown before. A new
 * target needs DrawSurface first, since Present repaints no edge.
 */
#include "app/desktop/presentation.h"

#include <algorithm>

#include "app/desktop/surface_layout.h"
#include "frames/layout_format.h"

namespace app {

Presentation::Presentation(bool wait_for_refresh, int refresh_hz)
    : pacer_(wait_for_refresh, refresh_hz) {}

bool Presentation::TakeHolders(std::unique_ptr<HolderSource> holders) {
  // Null leaves the holders taken earlier in place; a new set destroys the one before it.
  if (holders == nullptr) return false;
  holders_ = std::move(holders);
  return true;
}

const frames::Picture* Presentation::Holder(int k) const {
  if (holders_ == nullptr || k < 1 || k > frames::FrameCount) return nullptr;
  return &holders_->Holder(k);
}

bool Presentation::Assign(const frames::Picture& picture) {
  if (!Drawable(picture) && !KeptImage(picture)) return false;
  picture_ = picture;
  pending_ = true;
  return true;
}

void Presentation::DrawSurface(const PixelTarget& target, int scale) {
  for (const FilledRect& part : SurfaceChrome()) {
    FillClientRect(target, part.rect, part.colour, scale);
  }
  // Uses the newest picture even while it is still pending, and leaves it pending. Without one,
  // shown_ stays empty, so the first picture counts as a change of size.
  const bool assigned = Drawable(picture_) || KeptImage(picture_);
  shown_ = assigned ? ShownPictureArea(picture_.width, picture_.height) : Rect{};
  if (shown_.w > 0 && shown_.h > 0 && Drawable(picture_))
    DrawPicture(target, picture_, shown_, scale);
  whole_due_ = true;
}

Rect Presentation::Present(const PixelTarget& target, int scale, Clock::time_point now) {
  pending_ = false;
  pacer_.Presented(now);
  const Rect before = shown_;
  const Rect shown = ShownPictureArea(picture_.width, picture_.height);
  if (shown != before) FillClientRect(target, InnerArea, Face, scale);  // uncover what it hid
  if (Drawable(picture_)) DrawPicture(target, picture_, shown, scale);
  shown_ = shown;
  // The first picture goes out with the edge and face around it, in one
  // piece; later ones send only what they changed.
  const Rect changed = whole_due_ ? ClientArea : shown != before ? InnerArea : Union(before, shown);
  whole_due_ = false;
  return Scaled(ClipToClient(changed), scale);
}

PresentPlan Presentation::Plan(int scale, Clock::time_point now) {
  pending_ = false;
  pacer_.Presented(now);
  const Rect before = shown_;
  const Rect shown = ShownPictureArea(picture_.width, picture_.height);
  PresentPlan plan = Drawing(shown, scale);
  plan.surface_due = whole_due_;
  // Where the surface goes out whole, its face is already under the picture.
  if (shown != before && !whole_due_) plan.uncovered = Scaled(ClipToClient(InnerArea), scale);
  shown_ = shown;
  whole_due_ = false;
  return plan;
}

PresentPlan Presentation::Redrawn(int scale) const {
  PresentPlan plan = Drawing(shown_, scale);
  plan.surface_due = true;
  return plan;
}

PresentPlan Presentation::Drawing(Rect shown, int scale) const {
  PresentPlan plan;
  const Rect visible = ClipToClient(shown);
  if (visible.w <= 0 || visible.h <= 0) return plan;
  plan.picture = picture_;
  // The picture starts inside the client area, so clipping cuts only its right and bottom and the
  // source still begins at pixel (0, 0): 700 x 900 gives 639 x 482.
  plan.source = {0, 0, visible.w, visible.h};
  plan.destination = Scaled(visible, scale);
  return plan;
}

void Presentation::ClearWindow(const PixelTarget& target, int scale) {
  const UncoveredArea uncovered = UncoveredClientArea(ClientArea, SurfaceArea);
  for (int i = 0; i < uncovered.count; ++i) {
    FillClientRect(target, uncovered.rects[static_cast<std::size_t>(i)], Face, scale);
  }
}

ExposedArea Presentation::Exposed(Rect r, int scale) {
  // At scale 1 an exposed {600, 0, 100, 484} meets the 643 x 484 image in {600, 0, 43, 484} and
  // leaves {643, 0, 57, 484} beyond it. The parts beyond are measured from the window's corner,
  // not from r, so they can reach outside r.
  const Rect image = Scaled(ClientArea, scale);
  ExposedArea area;
  area.image = ClippedTo(r, image.w, image.h);
  // Everything beyond the image out to the exposed area's far corner.
  const UncoveredArea beyond = UncoveredClientArea(
      {0, 0, std::max(image.w, r.x + r.w), std::max(image.h, r.y + r.h)}, image);
  area.beyond = beyond.rects;
  area.beyond_count = beyond.count;
  return area;
}

}  // namespace app
