// The cost of one tick's presentation apart from the count: AssignPicture of
// a frame and the PumpEvents that puts it on the screen, with no event
// pending and the refresh wait off. One run per frame index; all should cost
// the same. Draws on the desktop that DISPLAY or WAYLAND_DISPLAY announces
// (e.g. Xvfb, or a Weston nested in it), else on the headless desktop, which
// draws into memory only.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/desktop/testing/headless_desktop.h"
#include "app/open_desktop.h"
#include "bench/no_handlers.h"
#include "frames/built_in_layout.h"
#include "frames/holder_set.h"

namespace {

using bench::NoHandlers;

class DecodedHolders final : public app::HolderSource {
 public:
  DecodedHolders() : set_(frames::HolderDecoding(frames::BuiltInLayout()).Finish()) {}
  const frames::Picture& Holder(int k) const override { return set_.Holder(k); }

 private:
  frames::HolderSet set_;
};

bool OnADesktop() {
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

app::Desktop& SharedDesktop() {
  static const std::unique_ptr<app::Desktop> desktop = [] {
    app::DesktopOptions options;
    options.wait_for_refresh = false;
    std::unique_ptr<app::Desktop> opened = OnADesktop()
                                               ? app::OpenDesktop(options)
                                               : std::make_unique<app::testing::HeadlessDesktop>(
                                                     options, std::make_unique<DecodedHolders>());
    opened->ShowWindow();
    return opened;
  }();
  return *desktop;
}

void BM_AssignAndPump(benchmark::State& state) {
  app::Desktop& desktop = SharedDesktop();
  NoHandlers handlers;
  const frames::Picture& picture = desktop.HolderPicture(static_cast<int>(state.range(0)) + 1);
  desktop.PumpEvents(handlers);  // drain what showing the window queued
  for (auto _ : state) {
    desktop.AssignPicture(picture);
    desktop.PumpEvents(handlers);
  }
  state.SetLabel(std::getenv("DISPLAY") != nullptr           ? "x11"
                 : std::getenv("WAYLAND_DISPLAY") != nullptr ? "wayland"
                                                             : "headless");
}
BENCHMARK(BM_AssignAndPump)->DenseRange(0, 35)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
