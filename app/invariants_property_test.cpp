// Long random scripts through the real main loop. After every tick the
// state's invariants hold, and the tick's outcome matches a table of the tick
// rule's outcomes kept here independently of the engine.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "app/testing/scripted_platform.h"
#include "app/two_mode_bucket_lifter.h"

namespace app {
namespace {

constexpr int Ticks = 100000;

struct Expected {
  int move;
  std::int16_t forward;
  std::int16_t backward;
  std::int16_t command;
};

// Rows: the command pending at the tick (-2, -1, 0, 1, 2, 3); columns: the run
// flags before it (none, forward, backward). Hold with a flag set never
// occurs; its cells are marked invalid with a move of 99.
constexpr std::array<std::array<Expected, 3>, 6> Outcome{{
    /* StepBackward  */ {{{-1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    /* StartBackward */ {{{-2, 0, 1, 1}, {-2, 0, 1, 1}, {-2, 0, 1, 1}}},
    /* Hold          */ {{{0, 0, 0, 0}, {99, 0, 0, 0}, {99, 0, 0, 0}}},
    /* Run           */ {{{1, 0, 0, 1}, {1, 1, 0, 1}, {-1, 0, 1, 1}}},
    /* StepForward   */ {{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    /* StartForward  */ {{{2, 1, 0, 1}, {2, 1, 0, 1}, {2, 1, 0, 1}}},
}};

ScriptedEvent RandomEvent(std::mt19937& rng) {
  static constexpr std::array<std::uint16_t, 14> Keys{u'-', u'+', u',', u'/', u'*',  u'.',   u' ',
                                                      u' ', u'a', u'=', u'0', u'\r', 0x2212, 0};
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_real_distribution<float> x(-0.1f, 14.9f);
  std::uniform_real_distribution<float> y(-0.1f, 18.8f);
  const int k = kind(rng);
  if (k < 5)
    return ScriptedEvent::Key(Keys[std::uniform_int_distribution<std::size_t>(0, 13)(rng)]);
  if (k < 9) return ScriptedEvent::Move(x(rng), y(rng));
  return ScriptedEvent::Click();
}

// Runs Ticks ticks of a script made from `seed`; returns the first failure.
std::string RunSeed(std::uint32_t seed) {
  std::mt19937 rng(seed);
  ScriptedPlatform platform(LoadingPumps + Ticks);
  std::uniform_int_distribution<int> count(0, 3);
  for (int pump = 1; pump <= LoadingPumps + Ticks; ++pump) {
    std::vector<ScriptedEvent> events(static_cast<std::size_t>(count(rng)));
    for (ScriptedEvent& e : events) e = RandomEvent(rng);
    platform.At(pump, std::move(events));
  }
  TwoModeBucketLifter window(platform);
  engine::AnimationState before;
  std::string failure;
  platform.AfterEachPump([&](int pump) {
    before = window.State();
    // The first tick starts from the start values, written after this pump.
    if (pump == LoadingPumps) engine::ApplyStartValues(before);
  });
  platform.BeforeEachPump([&](int pump) {
    if (pump <= LoadingPumps || !failure.empty()) return;
    const engine::AnimationState& s = window.State();
    const int tick = pump - LoadingPumps;
    const int shown_index = platform.LastShown() - 1;
    auto fail = [&](const char* what) {
      failure = "seed " + std::to_string(seed) + ", tick " + std::to_string(tick) + ": " + what;
    };
    if (s.Position < 0 || s.Position > 17) return fail("Position out of 0..17");
    if (!(s.Mode == 0 && s.ModeStep == 1) && !(s.Mode == 1 && s.ModeStep == -1))
      return fail("Mode and ModeStep out of step");
    if (s.RunningForward < 0 || s.RunningForward > 1 || s.RunningBackward < 0 ||
        s.RunningBackward > 1 || (s.RunningForward == 1 && s.RunningBackward == 1))
      return fail("run flags");
    if (s.Command != engine::Hold && s.Command != engine::Run) return fail("Command after tick");
    if (s.Command == engine::Hold && (s.RunningForward != 0 || s.RunningBackward != 0))
      return fail("Hold with a run flag set");
    if (shown_index != s.Position + 18 * s.Mode)
      return fail("shown frame is not Position + 18 Mode");

    const int flags = before.RunningForward == 1 ? 1 : before.RunningBackward == 1 ? 2 : 0;
    const Expected& e =
        Outcome[static_cast<std::size_t>(before.Command + 2)][static_cast<std::size_t>(flags)];
    if (e.move == 99) return fail("Hold with a run flag set before the tick");
    if (s.Position != ((before.Position + e.move) % 18 + 18) % 18) return fail("movement");
    if (s.RunningForward != e.forward || s.RunningBackward != e.backward || s.Command != e.command)
      return fail("run state after the tick");
  });
  try {
    window.RunAnimation();
  } catch (const ScriptStop& stop) {
    if (stop.why != ScriptStop::Why::ScriptDone && failure.empty())
      failure = "seed " + std::to_string(seed) + ": stopped early: " + stop.message;
  }
  return failure;
}

TEST(InvariantsUnderRandomInput, HoldForEverySeed) {
  for (const std::uint32_t seed : {1u, 20261213u, 4242u}) {
    EXPECT_EQ(RunSeed(seed), "") << "replay with RunSeed(" << seed << ")";
  }
}

}  // namespace
}  // namespace app
