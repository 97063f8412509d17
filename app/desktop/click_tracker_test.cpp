#include "app/desktop/click_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// A step is a press with the platform's click count ("P1", "P2", ...), a
// release over the surface ("R") or a release away from it ("r"). The result
// lists what the viewer is told: "C" click, "D" double click.
std::string ToldFor(const std::vector<std::string>& steps) {
  ClickTracker tracker;
  std::string told;
  for (const std::string& step : steps) {
    if (step[0] == 'P') {
      if (tracker.Press(std::stoi(step.substr(1))) == PressOutcome::DoubleClick) told += "D";
    } else if (tracker.Release(step == "R")) {
      told += "C";
    }
  }
  return told;
}

struct ClickCase {
  const char* name;
  std::vector<std::string> steps;
  std::string want;
};

TEST(ClickTracker, TurnsPressesAndReleasesIntoClicks) {
  const ClickCase cases[] = {
      {"press and release", {"P1", "R"}, "C"},
      {"release away from the surface", {"P1", "r"}, ""},
      {"release without a press", {"R"}, ""},
      {"one press, two releases", {"P1", "R", "R"}, "C"},
      {"double click: a click, then the double click at the second press",
       {"P1", "R", "P2", "R"},
       "CD"},
      {"double click released away from the surface", {"P1", "R", "P2", "r"}, "CD"},
      {"third quick press starts a new click", {"P1", "R", "P2", "R", "P3", "R"}, "CDC"},
      {"fourth quick press is a double click again",
       {"P1", "R", "P2", "R", "P3", "R", "P4", "R"},
       "CDCD"},
      {"press away-released, then a clean click", {"P1", "r", "P1", "R"}, "C"},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToldFor(c.steps), c.want);
  }
}

}  // namespace
}  // namespace app
