/*
 * Feeds scripted input to the window logic and logs its calls. PumpEvents raises the pump counter,
 * delivers the events stored under that number and ends the run by exception at the last pump.
 * Pumps and pictures share one log, from which Shown and TickFrames are derived.
 */
#include "app/scripted_platform.h"

#include <cstring>

namespace app {

void ScriptedPlatform::MakeFixtures() {
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    pixels_[i] = static_cast<std::uint32_t>(i + 1);
    // Points into this object's own pixels_, so a copied platform would still refer to the
    // original's.
    pictures_[i] = {reinterpret_cast<const std::uint8_t*>(&pixels_[i]), 1, 1, 4};
  }
}

std::vector<int> ScriptedPlatform::Shown() const {
  std::vector<int> shown;
  for (int c : calls_) {
    if (c != PumpMark) shown.push_back(c);
  }
  return shown;
}

std::vector<int> ScriptedPlatform::TickFrames() const {
  const std::vector<int> shown = Shown();
  std::vector<int> frames;
  // The first assignment is left out: shown holders 1, 2, 3 give frames 1, 2.
  for (std::size_t i = 1; i < shown.size(); ++i) frames.push_back(shown[i] - 1);
  return frames;
}

const frames::Picture& ScriptedPlatform::HolderPicture(int k) {
  if (k < 1 || k > frames::FrameCount) Fatal("no holder " + frames::HolderName(k));
  return pictures_[static_cast<std::size_t>(k - 1)];
}

void ScriptedPlatform::AssignPicture(const frames::Picture& picture) {
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    // Compares addresses, so even an identical copy of a holder's picture ends in Fatal.
    if (&pictures_[i] == &picture) {
      last_shown_ = static_cast<int>(i) + 1;
      calls_.push_back(last_shown_);
      return;
    }
  }
  Fatal("a picture that no holder keeps was put on the surface");
}

void ScriptedPlatform::PumpEvents(SurfaceEvents& handlers) {
  ++pumps_;
  calls_.push_back(PumpMark);
  if (before_) before_(pumps_);
  // Looked up after before_, which can therefore still add events for this pump.
  if (const auto it = script_.find(pumps_); it != script_.end()) {
    for (const ScriptedEvent& e : it->second) {
      switch (e.kind) {
        case ScriptedEvent::Kind::Key:
          handlers.HandleKeyPress(e.code);
          break;
        case ScriptedEvent::Kind::Move:
          handlers.HandlePointerMove(0, 0, e.x, e.y);
          break;
        case ScriptedEvent::Kind::Click:
          handlers.HandlePointerClick();
          break;
        case ScriptedEvent::Kind::DoubleClick:
          handlers.HandlePointerDoubleClick();
          break;
      }
    }
  }
  if (observer_) observer_(pumps_);
  // Comes last, so the final pump's events and observer_ have run.
  if (pumps_ >= last_pump_) throw ScriptStop{ScriptStop::Why::ScriptDone, {}, pumps_};
}

void ScriptedPlatform::EndProcess() {
  throw ScriptStop{ScriptStop::Why::EndProcess, {}, pumps_};
}

void ScriptedPlatform::Fatal(std::string_view what) {
  throw ScriptStop{ScriptStop::Why::Fatal, std::string(what), pumps_};
}

}  // namespace app
