// The start-up and the main loop on the headless desktop: what the shared
// presentation is handed and sends from the first frame on, the pacing the
// loop meets, and the ways out. A failure here means a first frame that does
// not go out whole, a frame other than the one the tick chose, presentations
// held longer or shorter than one refresh, or an input that should end the
// program and does not.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/desktop/surface_layout.h"
#include "app/desktop/testing/fixture_pictures.h"
#include "app/desktop/testing/headless_desktop.h"
#include "app/two_mode_bucket_lifter.h"
#include "loop_harness.h"

namespace reliability {
namespace {

using app::testing::FixtureHolders;
using app::testing::HeadlessDesktop;
using app::testing::HeadlessEvent;

constexpr long long LoadingPumps = 35;

std::unique_ptr<HeadlessDesktop> OpenHeadless(bool wait_for_refresh, int refresh_hz,
                                              int scale = 1) {
  app::DesktopOptions options;
  options.wait_for_refresh = wait_for_refresh;
  return std::make_unique<HeadlessDesktop>(options, std::make_unique<FixtureHolders>(6, 5), scale,
                                           refresh_hz);
}

// Runs the loop to `last_pump`; `after` sees the desktop after each pump.
template <class After>
void RunLoop(HeadlessDesktop& desktop, long long last_pump, After after) {
  LoopHarness harness(desktop, last_pump);
  app::TwoModeBucketLifter window(harness);
  harness.After([&](long long pump, long long) { after(pump, window.State()); });
  try {
    window.RunAnimation();
  } catch (const LoopDone&) {
  }
}

TEST(HeadlessStartUp, FrameZeroGoesOutWholeAtTheFirstPumpAndNothingMoreWhileLoading) {
  for (const int scale : {1, 2, 3}) {
    SCOPED_TRACE(scale);
    auto desktop = OpenHeadless(false, 0, scale);
    const frames::Picture& frame0 = desktop->HolderPicture(1);
    long long presented_while_loading = -1;
    RunLoop(*desktop, LoadingPumps, [&](long long pump, const engine::AnimationState&) {
      if (pump == 1) {
        EXPECT_EQ(desktop->Presentations(), 1);
        EXPECT_EQ(desktop->LastPresented(), frame0.pixels);
        EXPECT_EQ(desktop->LastSent(), app::Scaled(app::ClientArea, scale))
            << "the first picture goes out with its edge and face";
      }
      presented_while_loading = desktop->Presentations();
    });
    EXPECT_EQ(presented_while_loading, 1) << "the loading pumps present nothing more";
    // Frame 0's top-left pixel sits at the inner corner, its block s x s.
    const auto* p = frame0.pixels;
    const app::Rgb corner{p[2], p[1], p[0]};
    EXPECT_EQ(desktop->Pixel(2 * scale, 2 * scale), corner);
    EXPECT_EQ(desktop->Pixel(3 * scale - 1, 3 * scale - 1), corner);
    EXPECT_EQ(desktop->Pixel(0, 0), app::ButtonShadow);
  }
}

TEST(HeadlessLoop, EachTickPresentsTheFrameItsStateNames) {
  auto desktop = OpenHeadless(false, 0);
  int checked = 0;
  RunLoop(*desktop, LoadingPumps + 50, [&](long long pump, const engine::AnimationState& state) {
    if (pump <= LoadingPumps) return;
    // The frame shown in this pump is the one the tick before it chose
    // (no input came, so the state still names it): holder index + 1.
    EXPECT_EQ(desktop->Presentations(), 1 + (pump - LoadingPumps)) << pump;
    const int holder = state.Position + engine::FramesPerCycle * state.Mode + 1;
    EXPECT_EQ(desktop->LastPresented(), desktop->HolderPicture(holder).pixels) << pump;
    ++checked;
  });
  EXPECT_EQ(checked, 50);
  EXPECT_NE(desktop->LastPresented(), desktop->HolderPicture(1).pixels) << "the animation runs";
  // Same-size frames: only the picture's own area is sent after the first.
  EXPECT_EQ(desktop->LastSent(), (app::Rect{2, 2, 6, 5}));
}

// The loop meets the pacing: each frame after the first waits one refresh
// period, measured on the desktop's own clock (nothing sleeps).
TEST(HeadlessLoop, FramesArePacedOnePeriodApart) {
  using std::chrono::nanoseconds;
  const struct {
    const char* what;
    bool wait;
    int hz;
    nanoseconds period;
  } cases[] = {
      {"60 Hz", true, 60, nanoseconds(16'666'666)},
      {"the display's 75 Hz", true, 75, nanoseconds(13'333'333)},
      {"no refresh signal: 60 Hz", true, 0, nanoseconds(16'666'666)},
      {"pacing off", false, 60, nanoseconds(0)},
  };
  constexpr long long Ticks = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto desktop = OpenHeadless(c.wait, c.hz);
    const auto start = desktop->Now();
    RunLoop(*desktop, LoadingPumps + Ticks, [](long long, const engine::AnimationState&) {});
    EXPECT_EQ(desktop->Presentations(), 1 + Ticks);
    EXPECT_EQ(desktop->Now() - start, Ticks * c.period)
        << "frame 0 at once, then one period before each tick's frame";
  }
}

// Inputs that end the program: it ends at once with success status.
TEST(HeadlessLoopDeathTest, EscCloseAndDoubleClickEndTheProcessWithSuccess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* what;
    std::vector<HeadlessEvent> events;
  } cases[] = {
      {"Esc", {app::testing::EscapeKey{}}},
      {"the window manager's close", {app::testing::CloseRequest{}}},
      {"a double click",
       {app::testing::LeftPress{1000, 100, 100}, app::testing::LeftRelease{100, 100},
        app::testing::LeftPress{1200, 100, 100}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          auto desktop = OpenHeadless(false, 0);
          LoopHarness harness(*desktop, LoadingPumps + 10);
          app::TwoModeBucketLifter window(harness);
          harness.Before([&](long long pump) {
            if (pump != LoadingPumps + 2) return;
            for (const HeadlessEvent& event : c.events) desktop->Inject(event);
          });
          try {
            window.RunAnimation();
          } catch (const LoopDone&) {
          }
          std::exit(3);  // the loop ran out without ending the process
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace reliability
