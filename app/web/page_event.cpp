/*
 * Turns a row of numbers from the page into a typed event and passes it on as surface input.
 * ReadPageEvent checks the kind and fills the fields that kind uses, leaving the rest at their
 * defaults; Deliver converts the position to device pixels and makes the matching call. Pairing
 * presses into double clicks relies on the same SurfaceInput being passed for successive events.
 */
#include "app/web/page_event.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/surface_scale.h"

namespace app::web {
namespace {

int Int(double value) {
  return std::isfinite(value) ? static_cast<int>(value) : 0;
}

// The device pixel a CSS pixel position lies in at `scale`.
int DevicePixel(double css, int scale) {
  // floor, not a bare cast, which would round toward zero: -0.5 at scale 1 gives -1, and 100.75 at
  // scale 2 gives 201.
  const double device = std::floor(css * scale);
  // The bound keeps the cast within int's range; infinities and NaN give 0.
  return std::isfinite(device) && std::abs(device) < 1e9 ? static_cast<int>(device) : 0;
}

}  // namespace

PageEvent ReadPageEvent(const PageRecord& r) {
  PageEvent event;
  const int kind = Int(r[0]);
  // Density is the upper bound, so a kind added after it is dropped until this check is changed.
  if (kind < 1 || kind > static_cast<int>(PageEventKind::Density)) return event;
  event.kind = static_cast<PageEventKind>(kind);
  switch (event.kind) {
    case PageEventKind::Key:
      // NaN fails both comparisons and so gives 0, as 0x110000 does.
      event.character = r[1] >= 0 && r[1] <= 0x10FFFF ? static_cast<char32_t>(r[1]) : 0;
      break;
    case PageEventKind::Move:
      event.buttons = Int(r[1]);
      event.modifiers = Int(r[2]);
      event.x = r[3];
      event.y = r[4];
      break;
    case PageEventKind::Press:
    case PageEventKind::DoubleClick:
      // The page's clock counts milliseconds from its start; the counter
      // takes differences, so wrapping past 2^32 does no harm.
      event.ms = static_cast<std::uint32_t>(std::fmod(std::max(r[1], 0.0), 4294967296.0));
      event.x = r[3];
      event.y = r[4];
      break;
    case PageEventKind::Release:
      event.over_area = r[1] != 0;
      break;
    case PageEventKind::Density:
      event.ratio = r[1];
      break;
    default:
      break;
  }
  return event;
}

void Deliver(const PageEvent& event, SurfaceInput& input, SurfaceEvents& to, int scale) {
  const int x = DevicePixel(event.x, scale);
  const int y = DevicePixel(event.y, scale);
  switch (event.kind) {
    case PageEventKind::Key:
      SurfaceInput::Type(to, event.character);
      break;
    case PageEventKind::Escape:
      SurfaceInput::Escape(to);
      break;
    case PageEventKind::Move: {
      // A move keeps the half pixel: device pixel 201 at scale 2 counts as client position 100.5.
      const SurfacePoint at = ClientToSurface(x, y, scale);
      to.HandlePointerMove(event.buttons, event.modifiers, at.x, at.y);
      break;
    }
    case PageEventKind::Press: {
      const LogicalPoint at = ToLogical(x, y, scale);
      input.LeftPress(to, event.ms, at.x, at.y);
      break;
    }
    case PageEventKind::DoubleClick: {
      const LogicalPoint at = ToLogical(x, y, scale);
      input.LeftDoubleClick(to, event.ms, at.x, at.y);
      break;
    }
    case PageEventKind::Release:
      input.LeftRelease(to, event.over_area);
      break;
    default:
      break;
  }
}

}  // namespace app::web
