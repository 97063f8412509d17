// TwoModeBucketLifter: the viewer's main window and the program's whole flow
// of control.
//
// It wires the animation state, the frame table and the input handlers to a
// Platform; the rules themselves live in engine/ and input/. Once
// RunAnimation starts it keeps the thread: events reach the window only
// through the Platform's PumpEvents, which LoadFrames and WaitFrame call.
//
// Invariants:
//  1. LoadFrames puts frame 0 on the surface before its first pump and pumps
//     exactly 35 times, once after each further frame enters the table.
//  2. The start values are written right after the last loading pump, with
//     no pump between them and the first tick.
//  3. Handlers run only inside PumpEvents, never during StepAnimation or
//     ShowFrame, so each tick sees in full what the preceding wait delivered.
//  4. ShowFrame never reads the table outside 0..35.
//  5. WaitFrame makes one busy count up to Delay (CountDelay, wait_count.h)
//     and then pumps once; events wait in the platform's queue meanwhile.
#pragma once

#include <cstdint>

#include "app/platform.h"
#include "engine/animation_state.h"
#include "frames/frame_table.h"

namespace app {

class TwoModeBucketLifter final : public SurfaceEvents {
 public:
  explicit TwoModeBucketLifter(Platform& platform) : platform_(platform) {}
  TwoModeBucketLifter(const TwoModeBucketLifter&) = delete;
  TwoModeBucketLifter& operator=(const TwoModeBucketLifter&) = delete;

  // The window's activation: loads the frames, writes the start values and
  // runs the animation for as long as the process lives.
  [[noreturn]] void RunAnimation();

  void LoadFrames();
  void ShowFrame(std::int32_t index);
  void WaitFrame();
  [[noreturn]] void QuitProgram();

  void HandleKeyPress(std::uint16_t code) override;
  void HandlePointerMove(int buttons, int modifiers, float x, float y) override;
  void HandlePointerClick() override;
  void HandlePointerDoubleClick() override;

  const engine::AnimationState& State() const { return state_; }

 private:
  Platform& platform_;
  engine::AnimationState state_{};
  frames::FrameTable frame_table_{};
};

}  // namespace app
