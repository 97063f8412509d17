/*
 * Runs the viewer: takes the pictures, writes the start values, then repeats step, show and wait
 * without end. Pumping events calls the handlers here, which pass input to the shared animation
 * state and turn a quit or an unusable pace into the end of the process.
 */
#include "app/two_mode_bucket_lifter.h"

#include <cstdlib>
#include <string>

#include "app/wait_count.h"
#include "input/key_commands.h"
#include "input/pointer_commands.h"

namespace app {

static_assert(engine::FrameCount == frames::FrameCount);

void TwoModeBucketLifter::RunAnimation() {
  LoadFrames();
  // Replaces the command and pace that input set during loading; pointer stepping switched on by a
  // click then stays on.
  engine::ApplyStartValues(state_);
  for (;;) {
    const std::int32_t index = engine::StepAnimation(state_);
    ShowFrame(index);
    WaitFrame();
  }
}

// Frame 0 goes up before any event is pumped, so the user sees the mechanism
// at once while the other 35 references are taken.
void TwoModeBucketLifter::LoadFrames() {
  frame_table_.Set(0, platform_.HolderPicture(1));
  platform_.AssignPicture(frame_table_.At(0));
  for (int k = 2; k <= frames::FrameCount; ++k) {
    // Holders count from 1 and table entries from 0, so holder 36 fills entry 35.
    frame_table_.Set(k - 1, platform_.HolderPicture(k));
    platform_.PumpEvents(*this);
  }
}

void TwoModeBucketLifter::ShowFrame(std::int32_t index) {
  if (index < 0 || index >= frames::FrameCount) {
    platform_.Fatal("frame index " + std::to_string(index) + " is outside 0 to 35");
  }
  platform_.AssignPicture(frame_table_.At(index));
}

void TwoModeBucketLifter::WaitFrame() {
  // The delay is read before the pump, so a pace set by this pump first counts in the next tick's
  // wait.
  CountDelay(state_.Delay);
  platform_.PumpEvents(*this);
}

void TwoModeBucketLifter::QuitProgram() {
  platform_.ClearWindow();
  platform_.EndProcess();
  std::abort();  // not reached: ending the process does not return
}

void TwoModeBucketLifter::HandleKeyPress(std::uint16_t code) {
  if (input::HandleKeyPress(state_, code) == input::KeyOutcome::Quit) QuitProgram();
}

void TwoModeBucketLifter::HandlePointerMove(int /*buttons*/, int /*modifiers*/, float x, float y) {
  if (input::HandlePointerMove(state_, x, y) == input::MoveOutcome::PaceNotRepresentable) {
    platform_.Fatal("floating-point error in the pointer pace (invalid operation or overflow)");
  }
}

void TwoModeBucketLifter::HandlePointerClick() {
  input::HandlePointerClick(state_);
}

void TwoModeBucketLifter::HandlePointerDoubleClick() {
  QuitProgram();
}

}  // namespace app
