/*
 * Turns wl_pointer events on the window's surface into moves and left-button presses and releases
 * for the handlers. An entry onto that surface opens the gate that motion and button events check,
 * and a leave closes it. The last position and the buttons held are kept between events, because a
 * button event carries no position and a move carries no buttons.
 */
#include "app/wayland/pointer_input.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cmath>

#include "app/desktop/surface_scale.h"
#include "app/wayland/pointer_cursor.h"

namespace app::wayland {
namespace {

// An unknown button gives 0, which leaves the mask of held buttons as it was.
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

}  // namespace

struct PointerInput::Callbacks {
  static PointerInput& Of(void* data) { return *static_cast<PointerInput*>(data); }

  static void Enter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                    wl_fixed_t x, wl_fixed_t y) {
    PointerInput& p = Of(data);
    // Until Serve has named a surface nothing matches, so the cursor isn't used before it is
    // given.
    p.in_ = surface != nullptr && surface == p.surface_;
    if (!p.in_) return;
    p.serial_ = serial;
    p.cursor_->ShowFor(pointer, serial, p.scale_);
    p.At(wl_fixed_to_double(x), wl_fixed_to_double(y));
  }
  static void Leave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    PointerInput& p = Of(data);
    p.in_ = false;
    p.buttons_ = 0;
  }
  static void Motion(void* data, wl_pointer*, std::uint32_t /*ms*/, wl_fixed_t x, wl_fixed_t y) {
    PointerInput& p = Of(data);
    if (p.in_) p.At(wl_fixed_to_double(x), wl_fixed_to_double(y));
  }
  static void Button(void* data, wl_pointer*, std::uint32_t /*serial*/, std::uint32_t ms,
                     std::uint32_t button, std::uint32_t state) {
    PointerInput& p = Of(data);
    if (!p.in_) return;
    const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    // Kept up to date even while no handlers are set, so that later moves carry the right buttons.
    // Left held and right pressed gives both bits; releasing left leaves the right one.
    p.buttons_ = down ? (p.buttons_ | ButtonBit(button)) : (p.buttons_ & ~ButtonBit(button));
    // Other buttons reach the handlers only through the mask that moves carry.
    if (button != BTN_LEFT || p.handlers_ == nullptr) return;
    // Floor, not a plain cast, which rounds toward zero: -0.5 must become -1, outside the surface,
    // and not 0, its first column.
    const int x = static_cast<int>(std::floor(p.x_));
    const int y = static_cast<int>(std::floor(p.y_));
    if (down) {
      p.input_.LeftPress(*p.handlers_, ms, x, y);
    } else {
      // The position is in logical pixels, so the area is tested at scale 1 whatever the buffer
      // scale is.
      p.input_.LeftRelease(*p.handlers_, OverClientArea(x, y, 1));
    }
  }
  static void Axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
  static void Frame(void*, wl_pointer*) {}
  static void AxisSource(void*, wl_pointer*, std::uint32_t) {}
  static void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
  static void AxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
  static void AxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
  static constexpr wl_pointer_listener Listener{
      Enter, Leave, Motion, Button, Axis, Frame, AxisSource, AxisStop, AxisDiscrete, AxisValue120};
};

void PointerInput::Take(wl_pointer* pointer) {
  pointer_ = pointer;
  wl_pointer_add_listener(pointer_, &Callbacks::Listener, this);
}

void PointerInput::Release(std::uint32_t seat_version) {
  if (pointer_ == nullptr) return;
  // The release request came with a later version of the protocol; on an older seat only the
  // client's own object can be destroyed.
  if (seat_version >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(pointer_);
  } else {
    wl_pointer_destroy(pointer_);
  }
  pointer_ = nullptr;
  in_ = false;
  buttons_ = 0;
}

// Neither is owned: both must stay valid while pointer events can arrive.
void PointerInput::Serve(wl_surface* surface, PointerCursor* cursor) {
  surface_ = surface;
  cursor_ = cursor;
}

void PointerInput::SetScale(int scale) {
  scale_ = scale;
  // The arrow takes the new scale too, or it would show at half or twice
  // the size of the window's pixels.
  if (in_ && pointer_ != nullptr) cursor_->ShowFor(pointer_, serial_, scale_);
}

// The pointer at surface position (x, y), in logical pixels, which the
// compositor gives to a fraction: at buffer scale s they are mapped as the
// device pixels they fall in, as on an X11 desktop of that scale.
void PointerInput::At(double x, double y) {
  // Stored before the check for handlers, so a button event that comes once they are set has the
  // current position.
  x_ = x;
  y_ = y;
  if (handlers_ == nullptr) return;
  // Scaled first and floored after, to keep the fraction: 10.5 at scale 2 is device pixel 21,
  // where flooring first would give 20.
  const SurfacePoint at = ClientToSurface(static_cast<int>(std::floor(x * scale_)),
                                          static_cast<int>(std::floor(y * scale_)), scale_);
  handlers_->HandlePointerMove(buttons_, keys_.ViewerModifiers(), at.x, at.y);
}

}  // namespace app::wayland
