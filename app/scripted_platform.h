// ScriptedPlatform: a stand-in for the desktop that drives the real window
// logic in tests. It delivers scripted events in chosen pump calls, records
// every picture put on the surface, and stops the endless main loop by
// throwing once the script has run out.
//
// Invariants:
//  1. Pumps are numbered from 1 in the order PumpEvents is called; the events
//     scripted for pump n are delivered inside pump n, in script order.
//  2. EndProcess, Fatal and the end of the script throw ScriptStop, so no
//     window code runs after them.
//  3. The 36 holder pictures are distinct 1 x 1 fixtures; a shown picture is
//     identified by the holder it came from.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/platform.h"
#include "frames/layout_format.h"

namespace app {

// LoadFrames pumps 1 to 35; the wait of tick t is pump 35 + t, so events
// scripted for WaitOfTick(t) act on tick t + 1.
inline constexpr int LoadingPumps = 35;
constexpr int WaitOfTick(int tick) {
  return LoadingPumps + tick;
}

struct ScriptedEvent {
  enum class Kind { Key, Move, Click, DoubleClick };
  Kind kind = Kind::Key;
  std::uint16_t code = 0;
  float x = 0;
  float y = 0;

  static ScriptedEvent Key(std::uint16_t c) { return {Kind::Key, c, 0, 0}; }
  static ScriptedEvent Move(float x, float y) { return {Kind::Move, 0, x, y}; }
  static ScriptedEvent Click() { return {Kind::Click, 0, 0, 0}; }
  static ScriptedEvent DoubleClick() { return {Kind::DoubleClick, 0, 0, 0}; }
};

struct ScriptStop {
  enum class Why { EndProcess, Fatal, ScriptDone };
  Why why;
  std::string message;
  int pump;  // the pump in which it happened; 0 before the first
};

class ScriptedPlatform final : public Platform {
 public:
  // One entry per AssignPicture (the holder number k, 1..36) or PumpEvents
  // call (0), in call order.
  static constexpr int PumpMark = 0;

  explicit ScriptedPlatform(int last_pump) : last_pump_(last_pump) { MakeFixtures(); }

  void At(int pump, std::vector<ScriptedEvent> events) { script_[pump] = std::move(events); }
  // Runs at the start of each pump, before its events, with the pump's number.
  void BeforeEachPump(std::function<void(int)> observer) { before_ = std::move(observer); }
  // Runs after the events of each pump, with the pump's number.
  void AfterEachPump(std::function<void(int)> observer) { observer_ = std::move(observer); }

  const std::vector<int>& Calls() const { return calls_; }
  // Holder numbers put on the surface, in order.
  std::vector<int> Shown() const;
  // Frame indexes (holder number - 1) shown by the ticks, in order.
  std::vector<int> TickFrames() const;
  int LastShown() const { return last_shown_; }
  int Pumps() const { return pumps_; }
  bool Cleared() const { return cleared_; }

  const frames::Picture& HolderPicture(int k) override;
  void AssignPicture(const frames::Picture& picture) override;
  void PumpEvents(SurfaceEvents& handlers) override;
  void ClearWindow() override { cleared_ = true; }
  [[noreturn]] void EndProcess() override;
  [[noreturn]] void Fatal(std::string_view what) override;

 private:
  void MakeFixtures();

  int last_pump_;
  int pumps_ = 0;
  bool cleared_ = false;
  int last_shown_ = 0;
  std::map<int, std::vector<ScriptedEvent>> script_;
  std::function<void(int)> before_;
  std::function<void(int)> observer_;
  std::vector<int> calls_;
  std::array<std::uint32_t, frames::FrameCount> pixels_{};
  std::array<frames::Picture, frames::FrameCount> pictures_{};
};

}  // namespace app
