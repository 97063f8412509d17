/*
 * Runs the shared presentation on a browser page. Create opens the page and sizes the buffers
 * through UseScale; after that, PumpEvents lets the browser run, carries out a pending plan and
 * then delivers the queued page events. The surface is drawn into drawn_, converted into
 * page_image_ by Send and put on the canvas from there, while kept pictures are drawn by the page
 * itself.
 */
#include "app/web/web_desktop.h"

#include <cstdio>
#include <string>

#include "app/desktop/desktop_scale.h"
#include "app/desktop/ending.h"
#include "app/desktop/surface_layout.h"
#include "app/identity.h"
#include "app/web/page_bridge.h"
#include "app/web/page_event.h"
#include "app/web/page_pixels.h"

namespace app::web {
namespace {

// A ratio of 2 gives the scale of a 192 dpi monitor.
int ScaleForRatio(double ratio) {
  return ScaleForDpi(OrdinaryDpi * ratio);
}

std::string CssColour(Rgb colour) {
  char text[32];
  std::snprintf(text, sizeof text, "rgb(%d, %d, %d)", colour.r, colour.g, colour.b);
  return text;
}

}  // namespace

// The browser's animation frames pace the presentation, so the core's own
// pacer stays off.
WebDesktop::WebDesktop(const DesktopOptions& options)
    : PresentingDesktop(false), wait_for_refresh_(options.wait_for_refresh) {}

void WebDesktop::Create() {
  OpenPage(WindowCaption, CssColour(Face));
  UseScale(ScaleForRatio(DeviceRatio()));
}

void WebDesktop::ShowWindow() {
  ShowPage();
}

void WebDesktop::PumpEvents(SurfaceEvents& handlers) {
  if (Shown().Pending()) {
    if (wait_for_refresh_) {
      AwaitAnimationFrame();
    } else {
      YieldToPage();
    }
    // The clock is read after the wait, so the plan is made for the moment it is drawn.
    Execute(Shown().Plan(scale_, Presentation::Clock::now()));
  } else {
    YieldToPage();
  }
  for (;;) {
    const PageEvent event = ReadPageEvent(NextPageRecord());
    if (event.kind == PageEventKind::None) break;
    if (event.kind == PageEventKind::Density) {
      const int scale = ScaleForRatio(event.ratio);
      // A new ratio that gives the same whole scale is ignored, which spares reallocating and
      // redrawing everything.
      if (scale != scale_) UseScale(scale);
      continue;
    }
    Deliver(event, input_, handlers, scale_);
  }
}

void WebDesktop::ClearWindow() {
  Presentation::ClearWindow(target_, scale_);
}

void WebDesktop::ShowFatal(std::string_view what) {
  SetFatalLine(std::string(ProgramName) + ": fatal: " + std::string(what));
  PrintFatal(what);
}

void WebDesktop::UseScale(int scale) {
  scale_ = scale;
  const int width = ClientWidth * scale;
  const int height = ClientHeight * scale;
  drawn_.assign(static_cast<std::size_t>(width) * height * 4, 0);
  page_image_.assign(drawn_.size(), 0);
  // The assigns above may move both buffers, so target_ and the page's pointer must be set again
  // after them.
  target_ = {drawn_.data(), width, height, width * 4, PixelLayout::Bgrx32};
  UsePageScale(scale, page_image_.data());
  Shown().DrawSurface(target_, scale);
  Execute(Shown().Redrawn(scale));
  Shown().WholeSent();
}

void WebDesktop::Execute(const PresentPlan& plan) {
  // The surface goes first: put on the canvas any later, it would overwrite the fill and the
  // picture.
  if (plan.surface_due) Send({0, 0, target_.width, target_.height});
  if (plan.uncovered.w > 0 && plan.uncovered.h > 0) FillOnPage(plan.uncovered);
  // The holders are the page's kept images; no other picture reaches here.
  if (KeptImage(plan.picture) && plan.destination.w > 0 && plan.destination.h > 0) {
    DrawOnPage(plan.picture.image, plan.source, plan.destination);
  }
}

void WebDesktop::Send(Rect changed) {
  if (changed.w <= 0 || changed.h <= 0) return;
  CopyAsRgba(target_, page_image_.data(), changed);
  PutOnPage(changed.x, changed.y, changed.w, changed.h);
}

}  // namespace app::web
