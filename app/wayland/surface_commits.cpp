#include "app/wayland/surface_commits.h"

#include <wayland-client.h>

#include <algorithm>

namespace app::wayland {

struct SurfaceCommits::Callbacks {
  static void FrameDone(void* data, wl_callback* callback, std::uint32_t /*ms*/) {
    auto& commits = *static_cast<SurfaceCommits*>(data);
    wl_callback_destroy(callback);
    if (commits.frame_ == callback) commits.frame_ = nullptr;
  }
  static constexpr wl_callback_listener FrameListener{FrameDone};
};

SurfaceCommits::~SurfaceCommits() {
  if (frame_ != nullptr) wl_callback_destroy(frame_);
}

void SurfaceCommits::Commit(ShmBuffer& buffer, Rect damage, int scale) {
  if (scale != committed_scale_) {
    // With the buffer of the new size, in the same commit.
    wl_surface_set_buffer_scale(surface_, scale);
    committed_scale_ = scale;
  }
  wl_surface_attach(surface_, buffer.buffer, 0, 0);
  if (damage.w > 0 && damage.h > 0) {
    wl_surface_damage_buffer(surface_, damage.x, damage.y, damage.w, damage.h);
  }
  if (frame_ == nullptr && wait_for_frames_) {
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &Callbacks::FrameListener, this);
  }
  wl_surface_commit(surface_);
  buffer.held = true;
  front_ = &buffer;
  due_ = false;
}

void SurfaceCommits::CommitAgain() {
  wl_surface_commit(surface_);
  due_ = false;
}

void SurfaceCommits::Unmap() {
  if (front_ == nullptr) return;
  wl_surface_attach(surface_, nullptr, 0, 0);
  wl_surface_commit(surface_);
  front_ = nullptr;
}

// A compositor may ask again well within a period (Weston repaints soon
// after a commit to an idle output), and each picture drawn costs the same
// as on a screen that shows it: so the pacer's period holds as well.
void PresentPaced(const Presentation& shown, const SurfaceCommits& commits,
                  const std::function<bool()>& draw,
                  const std::function<void(Presentation::Clock::duration,
                                           Presentation::Clock::time_point)>& wait) {
  using Clock = Presentation::Clock;
  const auto give_up = Clock::now() + shown.Period();
  for (;;) {
    const auto now = Clock::now();
    const bool asked = commits.FrameAsked();
    const Clock::duration until_due = shown.WaitBefore(now);
    if (asked && until_due <= Clock::duration::zero() && draw()) return;
    if (now >= give_up) return;
    // Waiting for the frame callback, for the period to pass or for a
    // buffer the compositor gives back; never past one period.
    const Clock::duration until =
        asked && until_due > Clock::duration::zero() ? until_due : give_up - now;
    wait(std::min(until, give_up - now), now);
  }
}

}  // namespace app::wayland
