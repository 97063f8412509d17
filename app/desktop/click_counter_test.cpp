#include "app/desktop/click_counter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace app {
namespace {

// A step is a left-button press at a time and logical pixel (or one the
// window system judged the second of a double click), or a release over the
// surface or away from it.
struct Step {
  enum Kind { Press, SystemDouble, ReleaseOver, ReleaseAway } kind;
  std::uint32_t ms = 0;
  int x = 0;
  int y = 0;
};

Step P(std::uint32_t ms, int x = 10, int y = 10) {
  return {Step::Press, ms, x, y};
}
Step S(std::uint32_t ms, int x = 10, int y = 10) {
  return {Step::SystemDouble, ms, x, y};
}
const Step R{Step::ReleaseOver};
const Step r{Step::ReleaseAway};

// What the viewer is told for `steps`: "C" a click, "D" a double click.
std::string ToldFor(const std::vector<Step>& steps) {
  ClickCounter counter;
  std::string told;
  for (const Step& step : steps) {
    if (step.kind == Step::Press) {
      if (counter.Press(step.ms, step.x, step.y) == PressOutcome::DoubleClick) told += "D";
    } else if (step.kind == Step::SystemDouble) {
      counter.DoubleClicked(step.ms, step.x, step.y);
      told += "D";
    } else if (counter.Release(step.kind == Step::ReleaseOver)) {
      told += "C";
    }
  }
  return told;
}

struct ClickCase {
  const char* name;
  std::vector<Step> steps;
  std::string want;
};

TEST(ClickCounterTest, TurnsPressesAndReleasesIntoClicksAndDoubleClicks) {
  const ClickCase cases[] = {
      // The click rule.
      {"press and release", {P(1000), R}, "C"},
      {"release away from the surface", {P(1000), r}, ""},
      {"release without a press", {R}, ""},
      {"one press, two releases", {P(1000), R, R}, "C"},
      {"double click: a click, then the double click at the second press",
       {P(1000), R, P(1200), R},
       "CD"},
      {"double click released away from the surface", {P(1000), R, P(1200), r}, "CD"},
      {"third quick press starts a new click", {P(1000), R, P(1100), R, P(1200), R}, "CDC"},
      {"fourth quick press is a double click again",
       {P(1000), R, P(1100), R, P(1200), R, P(1300), R},
       "CDCD"},
      {"press away-released, then a clean click", {P(1000), r, P(2000), R}, "C"},
      // What counts as quick presses at one spot.
      {"at the time limit", {P(1000), R, P(1500), R}, "CD"},
      {"too slow", {P(1000), R, P(1501), R}, "CC"},
      {"at the radius", {P(1000), R, P(1100, 42, 10 - 32), R}, "CD"},
      {"too far across", {P(1000), R, P(1100, 43, 10), R}, "CC"},
      {"too far down", {P(1000), R, P(1100, 10, 43), R}, "CC"},
      {"a slow third press starts again", {P(1000), R, P(1200), R, P(1800), R, P(1900), R}, "CDCD"},
      {"across the timestamp's wrap", {P(0xFFFFFF00u, 5, 5), R, P(0x00000010u, 5, 5), R}, "CD"},
      {"an earlier timestamp is not quick", {P(5000), R, P(4000), R}, "CC"},
      // A double click the window system recognised itself.
      {"the window system's double click", {P(1000), R, S(1200), R}, "CD"},
      {"its judgement stands where ours would differ", {P(1000), R, S(3000, 200, 200), R}, "CD"},
      {"its release is no click", {P(1000), R, S(1100), R}, "CD"},
      {"a quick press after it starts a new click", {P(1000), R, S(1100), R, P(1200), R}, "CDC"},
      {"a quick press after it pairs with a third",
       {P(1000), R, S(1100), R, P(1200), R, P(1300), R},
       "CDCD"},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToldFor(c.steps), c.want);
  }
}

}  // namespace
}  // namespace app
