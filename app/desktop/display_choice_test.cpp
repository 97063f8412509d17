/*
 * Runs each combination of the two announcements through ChooseDisplays. The settings are handed
 * in as flags, so the environment of the machine running the test has no influence.
 */
#include "app/desktop/display_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace app {
namespace {

using Order = std::vector<DisplayKind>;
constexpr DisplayKind X11 = DisplayKind::X11;
constexpr DisplayKind Wayland = DisplayKind::Wayland;

TEST(DisplayChoice, X11FirstThenNativeWaylandElseARefusalNamingBoth) {
  const struct {
    const char* name;
    DisplaySettings settings;
    Order want;
    const char* refusal;
  } cases[] = {
      {"only DISPLAY", {true, false}, {X11}, ""},
      {"only a compositor: native Wayland", {false, true}, {Wayland}, ""},
      {"both: X11 (through XWayland), Wayland if no X server answers",
       {true, true},
       {X11, Wayland},
       ""},
      {"neither", {false, false}, {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DisplayChoice choice = ChooseDisplays(c.settings);
    // Order and refusal are checked together in each case, which pins the rule that exactly one of
    // them is empty.
    EXPECT_EQ(choice.order, c.want);
    // A std::string compared with a char pointer compares the text, not the addresses.
    EXPECT_EQ(choice.refusal, c.refusal);
  }
}

}  // namespace
}  // namespace app
