// A million ticks at the fastest pace (Delay 0) through the real main loop
// and the shared presentation (on the headless desktop, which draws every
// frame into memory as a real desktop does): the process must not grow. A
// failure means memory that leaks per shown frame or per pump, which a
// viewer left running for days would turn into a crash.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/desktop/testing/fixture_pictures.h"
#include "app/desktop/testing/headless_desktop.h"
#include "app/two_mode_bucket_lifter.h"
#include "loop_harness.h"

namespace reliability {
namespace {

constexpr long long LoadingPumps = 35;
constexpr long long Ticks = 1000000;

TEST(Soak, MillionTicksAtFullPaceDoNotGrow) {
  // Full-size pictures, so that every tick copies a whole frame to the
  // window: row by row into a three-byte image, as a Windows DIB takes them
  // (the widening into 32-bit images is proved by the pixel tests; here it
  // would only multiply a sanitizer build's time per tick).
  app::DesktopOptions options;
  options.wait_for_refresh = false;
  auto desktop = std::make_unique<app::testing::HeadlessDesktop>(
      options, std::make_unique<app::testing::FixtureHolders>(640, 480), 1, 0,
      app::PixelLayout::Bgr24);

  LoopHarness harness(*desktop, LoadingPumps + Ticks);
  app::TwoModeBucketLifter window(harness);
  long resident_early = 0;
  long peak_early = 0;
  long long ticks_seen = 0;
  harness.Before([&](long long pump) {
    // A move at the inner top-left corner sets the pace to 0.
    if (pump == LoadingPumps + 1) desktop->Inject(app::testing::PointerMotion{2, 2, 0});
  });
  harness.After([&](long long pump, long long) {
    if (pump <= LoadingPumps) return;
    ++ticks_seen;
    if (pump == LoadingPumps + 1000) {
      resident_early = ResidentKiB();
      peak_early = PeakResidentKiB();
    }
  });
  try {
    window.RunAnimation();
  } catch (const LoopDone&) {
  }

  EXPECT_EQ(ticks_seen, Ticks);
  EXPECT_EQ(desktop->Presentations(), 1 + Ticks) << "frame 0, then one frame per tick";
  EXPECT_EQ(window.State().Delay, 0.0f);
  const long resident_end = ResidentKiB();
  const long peak_end = PeakResidentKiB();
  EXPECT_LE(resident_end - resident_early, 1024)
      << "resident KiB after 1000 ticks " << resident_early << ", at the end " << resident_end;
  EXPECT_LE(peak_end - peak_early, 1024)
      << "peak KiB after 1000 ticks " << peak_early << ", at the end " << peak_end;
  RecordProperty("resident_kib_after_1000_ticks", std::to_string(resident_early));
  RecordProperty("resident_kib_at_end", std::to_string(resident_end));
}

}  // namespace
}  // namespace reliability
