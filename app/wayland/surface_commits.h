// The window surface's commits: which buffer the compositor shows, the
// frame callback asked with each commit, the buffer scale it has, and a
// configure's acknowledgement waiting for the commit that applies it; and
// PresentPaced, which commits a picture at the compositor's pace.
//
// Invariants:
//  1. At most one frame callback is outstanding: asked with a commit where
//     none is and the window waits for frames, forgotten when it comes.
//     FrameAsked (the compositor has asked for the next frame) is true
//     while none is outstanding.
//  2. The buffer scale is set in the commit that attaches the first buffer
//     drawn at it, never apart from one.
//  3. A committed buffer is marked held (the compositor's until it
//     releases it) and is the front one; a commit applies every
//     acknowledged configure.
#pragma once

#include <chrono>
#include <functional>

#include "app/desktop/presentation.h"
#include "app/desktop/rect.h"
#include "app/wayland/shm_buffers.h"

struct wl_callback;
struct wl_surface;

namespace app::wayland {

class SurfaceCommits {
 public:
  explicit SurfaceCommits(bool wait_for_frames) : wait_for_frames_(wait_for_frames) {}
  SurfaceCommits(const SurfaceCommits&) = delete;
  SurfaceCommits& operator=(const SurfaceCommits&) = delete;
  ~SurfaceCommits();

  void Serve(wl_surface* surface) { surface_ = surface; }
  bool FrameAsked() const { return frame_ == nullptr; }
  // The buffer last committed; null where the surface is to be drawn anew.
  ShmBuffer* Front() const { return front_; }
  // The surface's picture is of no more use (another size, scale or
  // format): the next one is drawn whole.
  void DrawAnew() { front_ = nullptr; }

  // Attaches `buffer`, drawn at `scale`, damaged in `damage`, and commits.
  void Commit(ShmBuffer& buffer, Rect damage, int scale);
  // A configure acknowledged (or the decorations changed): the next commit
  // applies it.
  void MarkDue() { due_ = true; }
  bool Due() const { return due_; }
  // Commits with the buffer the surface has, applying what is due.
  void CommitAgain();
  // Takes the buffer off the surface: the window shows nothing.
  void Unmap();
  // A new toplevel: nothing acknowledged waits for a commit.
  void ForgetDue() { due_ = false; }

 private:
  struct Callbacks;

  const bool wait_for_frames_;
  wl_surface* surface_ = nullptr;
  wl_callback* frame_ = nullptr;  // the frame callback asked for, until it comes
  ShmBuffer* front_ = nullptr;    // the buffer last committed
  int committed_scale_ = 1;       // the buffer scale the compositor has
  bool due_ = false;              // an acknowledged configure waits for a commit
};

// Commits the assigned picture (or the surface anew) with `draw` once the
// compositor has asked for the next frame, and one refresh period after the
// last commit at the soonest (where `shown` paces). Until it asks (the
// window hidden, or the compositor slow) nothing is committed, however many
// buffers are free: the picture stays assigned and this returns after one
// period, so that the loop goes on; the commit that follows the
// compositor's word carries the newest picture. Meanwhile `wait(timeout,
// now)` waits for the compositor's events, never longer than `timeout`.
// `draw` commits and returns true, or returns false where no buffer is free.
void PresentPaced(const Presentation& shown, const SurfaceCommits& commits,
                  const std::function<bool()>& draw,
                  const std::function<void(Presentation::Clock::duration,
                                           Presentation::Clock::time_point)>& wait);

}  // namespace app::wayland
