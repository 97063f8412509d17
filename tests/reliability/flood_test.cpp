// Floods of input within one wait, through the headless desktop on the
// shared presentation and the real main loop: every event is handled in that one pump, in arrival
// order, the next tick consumes only the last command, and repeated floods do not make the process
// grow. A failure here means lost or reordered input, a stalled loop, or memory that grows with
// every burst of typing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/testing/fixture_pictures.h"
#include "app/desktop/testing/headless_desktop.h"
#include "app/two_mode_bucket_lifter.h"
#include "loop_harness.h"

namespace reliability {
namespace {

using app::testing::FixtureHolders;
using app::testing::HeadlessDesktop;
using app::testing::PointerMotion;
using app::testing::TypedText;

constexpr int LoadingPumps = 35;
constexpr int FloodSize = 10000;
constexpr std::array<long long, 3> FloodWaits{2, 4, 6};  // waits of these ticks

// Command characters, spaces and ignored characters, ending on "/".
std::string FloodText() {
  static constexpr std::string_view Mix = "+-,*. a=/ 9";
  std::string text;
  for (int i = 0; i < FloodSize - 1; ++i) text += Mix[static_cast<std::size_t>(i) % Mix.size()];
  text += '/';
  return text;
}

TEST(Flood, TenThousandKeysAndMovesInOneWait) {
  app::DesktopOptions options;
  options.wait_for_refresh = false;
  auto desktop = std::make_unique<HeadlessDesktop>(options, std::make_unique<FixtureHolders>());

  const long long last_pump = LoadingPumps + FloodWaits.back() + 2;
  LoopHarness harness(*desktop, last_pump);
  app::TwoModeBucketLifter window(harness);
  const std::string text = FloodText();
  const auto spaces = std::count(text.begin(), text.end(), ' ');

  std::vector<long long> handled(static_cast<std::size_t>(last_pump + 1), 0);
  std::vector<engine::AnimationState> after(static_cast<std::size_t>(last_pump + 1));
  std::vector<long> peak(static_cast<std::size_t>(last_pump + 1), 0);
  auto is_flood_pump = [](long long pump) {
    return std::find(FloodWaits.begin(), FloodWaits.end(), pump - LoadingPumps) != FloodWaits.end();
  };
  harness.Before([&](long long pump) {
    if (!is_flood_pump(pump)) return;
    for (char c : text) desktop->Inject(TypedText{std::string(1, c)});
    for (int i = 0; i < FloodSize; ++i) {
      desktop->Inject(PointerMotion{10 + i % 600, 10 + (i * 7) % 470, 0});
    }
  });
  harness.After([&](long long pump, long long calls) {
    handled[static_cast<std::size_t>(pump)] = calls;
    after[static_cast<std::size_t>(pump)] = window.State();
    peak[static_cast<std::size_t>(pump)] = PeakResidentKiB();
  });
  try {
    window.RunAnimation();
  } catch (const LoopDone&) {
  }

  const PointerMotion last_move{10 + (FloodSize - 1) % 600, 10 + ((FloodSize - 1) * 7) % 470, 0};
  const float last_x = static_cast<float>((last_move.x - 2) * 14.882754 / 639);
  const float last_y = static_cast<float>((last_move.y - 2) * 29.84375 / 764);
  for (const long long wait : FloodWaits) {
    const auto pump = static_cast<std::size_t>(LoadingPumps + wait);
    EXPECT_EQ(handled[pump], 2 * FloodSize) << "every event of the flood in its one pump";
    EXPECT_EQ(handled[pump + 1], 0);
    EXPECT_EQ(after[pump].Command, engine::StepBackward) << "the last command character wins";
    EXPECT_EQ(after[pump].Mode, after[pump - 1].Mode ^ (spaces % 2)) << "every space applies";
    EXPECT_EQ(after[pump].Delay, static_cast<float>(double{last_x} * 30.0 * double{last_y}))
        << "the last move sets the pace";
    // The tick after the flood steps one frame back and holds.
    EXPECT_EQ(after[pump + 1].Command, engine::Hold);
    EXPECT_EQ(after[pump + 1].Position, (after[pump].Position + 17) % 18);
  }
  // The first flood grows the desktop's event queue once; later floods reuse
  // it.
  const long first = peak[static_cast<std::size_t>(LoadingPumps + FloodWaits.front())];
  const long last = peak[static_cast<std::size_t>(LoadingPumps + FloodWaits.back())];
  EXPECT_LE(last - first, 1024) << "peak KiB after the first flood " << first << ", after the last "
                                << last;
  RecordProperty("peak_kib_before_floods",
                 std::to_string(peak[static_cast<std::size_t>(LoadingPumps + 1)]));
  RecordProperty("peak_kib_first_flood", std::to_string(first));
  RecordProperty("peak_kib_last_flood", std::to_string(last));
}

}  // namespace
}  // namespace reliability
