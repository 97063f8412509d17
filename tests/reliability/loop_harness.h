// Runs the real window logic on a desktop (the headless one, on the shared
// presentation) for a chosen number of pumps, and lets a test queue events
// before any pump and look at the state after it.
//
// Invariants:
//  1. Every Platform call goes to the desktop unchanged; the harness only
//     counts pumps, counts the handler calls each pump makes, and stops the
//     endless main loop by throwing LoopDone after the last pump.
//  2. Events given to Before(pump) are queued in the desktop before that
//     pump begins, as if they had arrived during the preceding wait.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>

#include "app/platform.h"

namespace reliability {

struct LoopDone {};

class LoopHarness final : public app::Platform {
 public:
  LoopHarness(app::Platform& desktop, long long last_pump)
      : desktop_(desktop), last_pump_(last_pump) {}

  void Before(std::function<void(long long pump)> f) { before_ = std::move(f); }
  void After(std::function<void(long long pump, long long handled)> f) { after_ = std::move(f); }

  const frames::Picture& HolderPicture(int k) override { return desktop_.HolderPicture(k); }
  void AssignPicture(const frames::Picture& p) override { desktop_.AssignPicture(p); }
  void ClearWindow() override { desktop_.ClearWindow(); }
  // Not reached past the desktop's own call: ending the process does not
  // return.
  [[noreturn]] void EndProcess() override {
    desktop_.EndProcess();
    std::abort();
  }
  [[noreturn]] void Fatal(std::string_view what) override {
    desktop_.Fatal(what);
    std::abort();
  }

  void PumpEvents(app::SurfaceEvents& handlers) override {
    ++pumps_;
    if (before_) before_(pumps_);
    Counting counting(handlers);
    desktop_.PumpEvents(counting);
    if (after_) after_(pumps_, counting.calls);
    if (pumps_ >= last_pump_) throw LoopDone{};
  }

 private:
  struct Counting final : app::SurfaceEvents {
    explicit Counting(app::SurfaceEvents& inner) : inner(inner) {}
    void HandleKeyPress(std::uint16_t code) override { ++calls, inner.HandleKeyPress(code); }
    void HandlePointerMove(int b, int m, float x, float y) override {
      ++calls, inner.HandlePointerMove(b, m, x, y);
    }
    void HandlePointerClick() override { ++calls, inner.HandlePointerClick(); }
    void HandlePointerDoubleClick() override { ++calls, inner.HandlePointerDoubleClick(); }
    app::SurfaceEvents& inner;
    long long calls = 0;
  };

  app::Platform& desktop_;
  long long last_pump_;
  long long pumps_ = 0;
  std::function<void(long long)> before_;
  std::function<void(long long, long long)> after_;
};

// The process's peak resident memory so far (VmHWM), in KiB.
long PeakResidentKiB();
// The process's resident memory now (VmRSS), in KiB.
long ResidentKiB();

}  // namespace reliability
