// Which area the X11 window is centred on, from the monitors RandR lists.
#include "app/x11/screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace app::x11 {
namespace {

// The screen and both monitors differ in size, and the right monitor also in origin, so a wrong
// choice cannot compare equal by chance.
constexpr Rect Screen{0, 0, 3000, 1200};
constexpr Rect Left{0, 0, 1920, 1200};
constexpr Rect Right{1920, 100, 1080, 1000};

struct CentringCase {
  const char* name;
  // An empty list stands for a server that reports no monitors.
  std::vector<Monitor> monitors;
  Rect area;
};
// Failures show the case's name through this overload.
void PrintTo(const CentringCase& c, std::ostream* os) {
  *os << c.name;
}

class CentringTest : public ::testing::TestWithParam<CentringCase> {};

TEST_P(CentringTest, CentresOnThePrimaryElseTheFirstElseTheScreen) {
  const CentringCase& c = GetParam();
  // The same screen is passed in each case, though only the empty list should ever return it.
  EXPECT_EQ(CentringArea(c.monitors, Screen), c.area);
}

// Right is listed before Left in the case without a primary, which proves that list order decides
// and not position on the screen. The two primary cases put the mark on the second and on the
// first entry, so taking the first entry blindly would fail one of them.
INSTANTIATE_TEST_SUITE_P(
    Monitors, CentringTest,
    ::testing::Values(CentringCase{"NoneListed", {}, Screen},
                      CentringCase{"OneNotPrimary", {{Left, false}}, Left},
                      CentringCase{
                          "FirstOfTwoWithoutPrimary", {{Right, false}, {Left, false}}, Right},
                      CentringCase{"PrimarySecond", {{Left, false}, {Right, true}}, Right},
                      CentringCase{"PrimaryFirst", {{Left, true}, {Right, false}}, Left}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app::x11
